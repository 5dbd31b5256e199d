// colfill: replaces every tab by a fixed number of spaces.
#include <cstdio>

#include "colfill/colfill.h"
#include "frame/console.h"
#include "frame/run.h"
#include "frame/walk.h"

namespace {

// The count line is printed once per tab: a large console buffer keeps that
// to a few writes, and the count line flushes it now and then.
char console_buffer[1 << 18];

}  // namespace

int main(int argc, char** argv) {
  ColfillSettings settings;
  auto switches = colfill_switches(settings);
  parse_arguments(argc, argv, kColfill, switches, settings.frame);
  // A walk that returns has written nothing, so the console takes its
  // buffer only now that it is known where the console goes.
  std::setvbuf(console(), console_buffer, _IOFBF, sizeof console_buffer);

  check_names(settings.frame);
  static Run run;  // its stream blocks are too large for the stack
  open_run(kColfill, settings.frame, run);
  CountLine count_line;
  if (!settings.frame.quiet) {
    print_echo(kColfill, settings.frame);
    print_colfill_echo(settings);
    start_count_line(count_line, console());
  }
  expand_tabs_with(run.in, run.out, settings.tab_size, settings.frame.quiet ? nullptr : &count_line,
                   vector_width());
  return finish_run(run);
}
