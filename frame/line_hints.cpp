/*
 * Reports a failed hint check on standard error, then aborts.
 */
#include "frame/line_hints.h"

#include <cstdio>
#include <cstdlib>

void hint_failed(const char* hint, const char* text, std::size_t size) {
  std::fprintf(stderr,
               "separation: the hint of %s disagrees with the test on the line of %zu bytes:\n",
               hint, size);
  // Goes by size, since the text may hold zero bytes.
  std::fwrite(text, 1, size < 200 ? size : 200, stderr);
  std::fputc('\n', stderr);
  std::abort();
}
