// txtidy's command line on arbitrary argument lists: it either returns the
// index of the first FILE with a record that a run can take, or ends through
// fail() with the status of a usage error or of --help and --version.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/fuzz.h"
#include "txtidy/options.h"
#include "txtidy/tidy.h"

// A usage error ends the process in the program and jumps back here, over the
// strings and option lists of the parser, which the process gives back at its
// exit. Those are not leaks of a run; the target's memory grows with its time
// by about a kilobyte an input.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

// A start file named by a path could be /dev/zero or a FIFO, which a run
// reads as it would any file: such a list is left out. A bare name is looked
// for where the target runs.
bool names_a_path(const Arguments& arguments) {
  for (int i = 1; i < arguments.argc(); ++i)
    if (std::strchr(arguments.argv()[i], '/') != nullptr) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Arguments arguments(data, size);
  if (names_a_path(arguments)) return 0;
  // getopt_long reorders the list it is given, never the words.
  std::unique_ptr<char*[]> argv(new char*[arguments.argc() + 1]);
  std::memcpy(argv.get(), arguments.argv(), sizeof(char*) * (arguments.argc() + 1));
  auto settings = std::make_unique<TidySettings>();

  fail_hook = fuzz_detail::end_walk;
  if (setjmp(fuzz_detail::walk_end) == 0) {
    int first = parse_command_line(arguments.argc(), argv.get(), *settings);
    fail_hook = nullptr;
    require(settings->command != nullptr, "no command after the command line");
    require(first >= 2 && first <= arguments.argc(), "the first FILE lies outside the list");
    require(settings->mode != Mode::kInPlace || first < arguments.argc(), "in place with no FILE");
    if (std::strcmp(settings->command->name, "swapsy") == 0)
      require(settings->find_given && settings->swapsy.find.text[0] != '\0',
              "swapsy with nothing to find");
    if (std::strcmp(settings->command->name, "cuegap") == 0) {
      require(settings->starts.count > 0 && settings->starts.count <= kMaxStartStrings,
              "cuegap's start strings out of their range");
      for (std::size_t i = 0; i < settings->starts.count; ++i)
        require(settings->starts.length[i] > 0, "an empty start string");
    }
  } else {
    fail_hook = nullptr;
    int status = fuzz_detail::walk_status;
    require(status == kTidyOk || status == kTidyUsage,
            "the command line ended with a status other than 0 or 2");
  }
  require(arguments.unchanged(), "the command line wrote into its words");
  free_start_strings(settings->starts);
  return 0;
}
