/*
 * Ends a run through fail(): usage and formatted messages go to the console unless quiet, output
 * and I/O errors to standard error regardless.
 */
#include "frame/fail.h"

#include <cstdarg>
#include <cstdio>

#include "frame/console.h"
#include "frame/platform.h"
#include "frame/usage.h"

void fail_usage(const Program& program, bool quiet, int status) {
  if (!quiet) print_usage(program);
  fail(status);
}

void fail_say(bool quiet, int status, const char* format, ...) {
  if (!quiet) {
    va_list args;
    va_start(args, format);
    std::vfprintf(console(), format, args);
    va_end(args);
  }
  // Quiet drops only the message, never the exit status.
  fail(status);
}

void fail_write(int error) {
  // Buffered console text goes out first, so it precedes the error when both share a terminal.
  std::fflush(console());
  std::fprintf(stderr, "fputc: %s\n", error_text(error));
  fail(kWriteFails);
}

void fail_io(const char* doing, const char* what, const char* reason) {
  std::fflush(console());
  std::fprintf(stderr, "Error %s %s: %s\n", doing, what, reason);
  fail(kWriteFails);
}
