#include "frame/walk.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/console.h"
#include "frame/fail.h"
#include "frame/output_name.h"
#include "frame/platform.h"
#include "frame/usage.h"

namespace {

// The switch of pipe mode, the same letter in every program.
constexpr char kPipeLetter = 'p';

char fold_letter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

const Switch* find_switch(std::span<const Switch> switches, char letter) {
  if (letter == '\0') return nullptr;
  for (const Switch& entry : switches)
    if (entry.letter == letter) return &entry;
  return nullptr;
}

// An argument that begins with '-' is a switch. One that begins with '/' is a
// switch too, unless it is a path from the root: one that holds a further
// '/', or, where '/' may begin a path, one that is not one of the program's
// letters with a value of that switch's form.
bool is_switch(const char* argument, std::span<const Switch> switches) {
  if (argument[0] == '-') return true;
  if (argument[0] != '/' || std::strchr(argument + 1, '/') != nullptr) return false;
  if (!slash_may_begin_path()) return true;
  const Switch* entry = find_switch(switches, fold_letter(argument[1]));
  return entry != nullptr && has_switch_form(*entry, argument + 2);
}

void take_switch(const Switch& entry, const char* value, const Program& program,
                 const Settings& settings) {
  if (const auto* flag = std::get_if<FlagSwitch>(&entry.kind)) {
    *flag->flag = true;
  } else if (const auto* number = std::get_if<NumberSwitch>(&entry.kind)) {
    const NumberRule& rule = *number->rule;
    std::int32_t read = read_switch_number(value, rule.overflow);
    if (rule.message != nullptr && (read < rule.low || read > rule.high))
      fail_say(settings.quiet, program.status.out_of_range, rule.message, rule.low, rule.high);
    *number->number = static_cast<std::int16_t>(read);
  } else if (const auto* text = std::get_if<TextSwitch>(&entry.kind)) {
    std::size_t length = std::strlen(value);
    if (length >= text->field.size())
      fail_say(settings.quiet, program.status.out_of_range, text->too_long,
               static_cast<int>(text->field.size() - 1));
    std::memcpy(text->field.data(), value, length + 1);
  } else {
    std::get<OwnSwitch>(entry.kind).read(program, value, settings.quiet);
  }
}

// The two switches every user of such a tool tries first answer on standard
// output before anything else, wherever they stand among the arguments.
void answer_help_or_version(int argc, char** argv, const Program& program) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      print_usage(program, stdout);
    } else if (std::strcmp(argv[i], "--version") == 0) {
      print_version(program, stdout);
    } else {
      continue;
    }
    // The answer is the data of this run: a reader that has gone away ends
    // it as it would end any other.
    if (std::fflush(stdout) != 0) {
      int error = errno;
      if (is_broken_pipe(error)) pass_broken_pipe();
      fail_io("writing", "standard output", std::strerror(error));
    }
    fail(kOk);
  }
}

// Whether standard output will carry the output data: a pipe switch and
// fewer than two names, told apart as the walk tells them apart.
bool output_on_standard_output(int argc, char** argv, std::span<const Switch> switches) {
  bool pipe = false;
  int names = 0;
  for (int i = 1; i < argc; ++i) {
    if (!is_switch(argv[i], switches))
      ++names;
    else if (fold_letter(argv[i][1]) == kPipeLetter)
      pipe = true;
  }
  return pipe && names < 2;
}

char* copy_name(const char* argument, bool quiet) {
  std::size_t size = std::strlen(argument) + 1;
  char* name = static_cast<char*>(std::malloc(size));
  if (name == nullptr) fail_say(quiet, kNameMemory, "error mallocing space for %s\n", argument);
  std::memcpy(name, argument, size);
  return name;
}

}  // namespace

void parse_arguments(int argc, char** argv, const Program& program,
                     std::span<const Switch> switches, Settings& settings) {
  if (!prepare_standard_streams()) fail(kFailed);
  answer_help_or_version(argc, argv, program);
  // Known before the walk, so that its own messages stay out of the data.
  if (output_on_standard_output(argc, argv, switches)) send_console_to_standard_error();

  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (is_switch(argument, switches)) {
      char letter = fold_letter(argument[1]);
      const Switch* entry = find_switch(switches, letter);
      if (entry == nullptr) fail_usage(program, settings.quiet, program.status.bad_letter);
      take_switch(*entry, argument + 2, program, settings);
    } else if (settings.input == nullptr) {
      settings.input = copy_name(argument, settings.quiet);
    } else if (settings.output == nullptr) {
      settings.output = copy_name(argument, settings.quiet);
    } else {
      fail_usage(program, settings.quiet, program.status.third_name);
    }
  }

  if (settings.input == nullptr && !settings.pipe)
    fail_usage(program, settings.quiet, program.status.no_input_name);
  settings.quiet_given = settings.quiet;
  if (settings.output == nullptr) {
    if (settings.pipe) {
      settings.quiet = true;
    } else {
      settings.output = derive_output_name(settings.input, program.extension);
      if (settings.output == nullptr)
        fail_say(settings.quiet, program.status.no_output_name_memory,
                 "error mallocing space for output file name.\n");
    }
  }
  // An output name that leads to standard output's own file makes standard
  // output carry the data too.
  if (settings.output != nullptr &&
      same_file(named_file_id(settings.output), descriptor_file_id(kStandardOutput)))
    send_console_to_standard_error();

  for (const Switch& entry : switches)
    if (const auto* number = std::get_if<NumberSwitch>(&entry.kind))
      if (*number->number == kUnset) *number->number = number->rule->fallback;
}
