// The only ways a run ends early. Console text goes through the console's
// stdio stream, which the exit flushes; the data output is flushed by its
// owner before it calls one of these.
#pragma once

#include "frame/program.h"

// Ends the process with `status`. It is defined alone in frame/exit.cpp, so
// that the fuzz targets, which run many walks in one process, can link a
// fail() of their own in its place (fuzz/fuzz.cpp).
[[noreturn]] void fail(int status);

// The usage screen unless quiet, then the status.
[[noreturn]] void fail_usage(const Program& program, bool quiet, int status);

// A message of the program's own on the console unless quiet, then the
// status. The format is always the program's text, never the user's.
[[noreturn]] __attribute__((format(printf, 3, 4))) void fail_say(bool quiet, int status,
                                                                 const char* format, ...);

// A failed write to the output: "fputc: " and the system's text on standard
// error, status 1.
[[noreturn]] void fail_write(int error);

// Any other failure to write, or to read back what the run wrote: "Error",
// what was being done and to what ("writing standard output", "reading
// temporary file"), a colon and the reason on standard error, status 1.
[[noreturn]] void fail_io(const char* doing, const char* what, const char* reason);
