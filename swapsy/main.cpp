// swapsy: replaces every occurrence of a find string, or deletes it.
#include "frame/run.h"
#include "frame/vectors.h"
#include "frame/walk.h"
#include "swapsy/swapsy.h"

int main(int argc, char** argv) {
  SwapsySettings settings;
  auto switches = swapsy_switches(settings);
  parse_arguments(argc, argv, kSwapsy, switches, settings.frame);
  check_find_pattern(settings);

  start_run(kSwapsy, settings.frame);
  build_pattern_string(settings.find);
  build_pattern_string(settings.replacement);
  if (!settings.frame.quiet) {
    print_echo(kSwapsy, settings.frame);
    print_pattern_echo(settings);
  }
  static Run run;  // its stream blocks are too large for the stack
  open_run(kSwapsy, settings.frame, run);
  Swap swap;
  prepare_swap(swap, settings, vector_width());
  std::int64_t total = swap_lines(run, swap);
  flush(run.out);  // a failed write ends the run here, before the summary
  print_summary(settings, total);
  return finish_run(run);
}
