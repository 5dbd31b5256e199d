/*
 * The stream is chosen anew at each call from one flag.
 */
#include "frame/console.h"

namespace {

bool to_standard_error = false;

}  // namespace

std::FILE* console() {
  return to_standard_error ? stderr : stdout;
}

void send_console_to_standard_error() {
  to_standard_error = true;
}
