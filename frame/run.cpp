#include "frame/run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/blank.h"
#include "frame/console.h"
#include "frame/fail.h"
#include "frame/platform.h"
#include "frame/usage.h"

namespace {

const char* or_empty(const char* name) {
  return name != nullptr ? name : "";
}

// A blank name counts as none, but only pipe mode lets standard input stand in for it.
bool reads_standard_input(const Settings& settings) {
  return settings.pipe && is_blank(settings.input);
}

bool writes_standard_output(const Settings& settings) {
  return settings.pipe && settings.output == nullptr;
}

// Opening the output empties a regular file, and appending to the input never
// ends; a FIFO read and written by one run waits for ever on itself. So a
// file that is also the input, under whatever name or as standard output,
// must not take the output. Devices, such as the null device, may.
bool is_input_file(const Settings& settings) {
  return output_reaches(output_file_id(settings), input_file_id(settings));
}

int open_input(const Program& program, const Settings& settings) {
  if (reads_standard_input(settings)) return kStandardInput;
  int fd = open_for_reading(settings.input);
  if (fd >= 0) return fd;
  fail_say(program.quiet_hides_open_failures && settings.quiet, program.status.input_fails,
           program.cannot_open_input, settings.input);
}

int open_output(const Program& program, const Settings& settings) {
  std::fflush(console());  // console text printed so far comes before the data
  if (writes_standard_output(settings)) {
    // A failed switch is only warned about; the run goes on with standard output.
    if (!set_binary_output()) {
      std::fflush(console());
      std::fputs("unable to switch stdout to binary mode.\n", stderr);
      std::fputs("Output will contain additional line feeds.\n", stderr);
    }
    return kStandardOutput;
  }
  int fd = open_for_writing(settings.output);
  if (fd >= 0) return fd;
  // Quiet hides the usage screen and the message together, and only in programs that set the
  // field; the exit status is the same either way.
  bool quiet = program.quiet_hides_open_failures && settings.quiet;
  if (program.usage_before_cannot_open_output && !quiet) print_usage(program);
  fail_say(quiet, program.status.output_fails, program.cannot_open_output, settings.output);
}

char* allocate_buffer(std::size_t size, const char* message, int buffer_size) {
  char* block = static_cast<char*>(std::malloc(size));
  if (block == nullptr) fail_say(false, kNoBuffer, message, buffer_size);
  return block;
}

// The programs' line buffers: the memory their buffer size asks for is
// checked to be there, and its lack reported in their words with the status
// they always gave, but no loop holds a line in it, so none is kept.
void reserve_buffers(const Program& program, const Settings& settings) {
  if (program.line_buffers == 0) return;
  std::size_t size = static_cast<std::size_t>(settings.buffer_size) + 1;
  if (program.line_buffers == 1) {
    std::free(allocate_buffer(size, "Not enough memory available to allocate %d byte buffer.\n",
                              settings.buffer_size));
    return;
  }
  char* first =
      allocate_buffer(size, "Not enough memory available to allocate 1st of two %d byte buffers.\n",
                      settings.buffer_size);
  const char* second = "Not enough memory available to allocate 2nd of two %d byte buffers.\n";
  std::free(allocate_buffer(size, second, settings.buffer_size));
  std::free(first);
}

}  // namespace

FileId input_file_id(const Settings& settings) {
  return reads_standard_input(settings) ? standard_input_id()
                                        : named_file_id(or_empty(settings.input));
}

FileId output_file_id(const Settings& settings) {
  if (writes_standard_output(settings)) return descriptor_file_id(kStandardOutput);
  return settings.output != nullptr ? named_file_id(settings.output) : FileId{};
}

void start_run(const Program& program, const Settings& settings) {
  if (!settings.quiet) print_banner(program);
  check_names(settings);
}

void check_names(const Settings& settings) {
  // Two missing names both compare as "", so the blank test keeps them from being refused as
  // equal.
  bool same_name = std::strcmp(or_empty(settings.input), or_empty(settings.output)) == 0 &&
                   !is_blank(settings.input);
  if (same_name || is_input_file(settings))
    fail_say(settings.quiet_given, kSameFile, "Error: Output file has same name as input file\n");
}

void print_echo(const Program& program, const Settings& settings) {
  std::fprintf(console(), program.input_echo, or_empty(settings.input));
  std::fprintf(console(), program.output_echo, or_empty(settings.output));
}

void open_run(const Program& program, Settings& settings, Run& run) {
  run.program = &program;
  run.settings = &settings;
  run.in.fd = open_input(program, settings);
  run.in.text_mode = reads_standard_input(settings);
  run.out.fd = open_output(program, settings);
  run.out.name = settings.output != nullptr ? settings.output : "stdout";
  run.out.go_on_after_failure = program.write_failures_go_on;
  reserve_buffers(program, settings);
}

int finish_run(Run& run) {
  const Program& program = *run.program;
  Settings& settings = *run.settings;

  if (run.in.fd > kStandardError) close_descriptor(run.in.fd);
  flush(run.out);
  if (run.out.fd > kStandardError) {
    if (int error = close_descriptor(run.out.fd); error != 0) write_failed(run.out, error);
  }

  int status = kOk;
  if (run.out.failed) status = kWriteFails;
  if (run.in.error != 0) {
    std::fflush(console());
    std::fprintf(stderr, "Error reading %s: %s\n",
                 reads_standard_input(settings) ? "standard input" : settings.input,
                 error_text(run.in.error));
    status = program.status.input_fails;
  }

  std::free(settings.input);
  std::free(settings.output);
  settings.input = settings.output = nullptr;
  return status;
}
