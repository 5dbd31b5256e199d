// gaplin: inserts a blank line after every short line.
#include "frame/run.h"
#include "frame/vectors.h"
#include "frame/walk.h"
#include "gaplin/gaplin.h"

int main(int argc, char** argv) {
  GaplinSettings settings;
  auto switches = gaplin_switches(settings);
  parse_arguments(argc, argv, kGaplin, switches, settings.frame);

  start_run(kGaplin, settings.frame);
  if (!settings.frame.quiet) {
    print_echo(kGaplin, settings.frame);
    print_gaplin_echo(settings);
  }
  static Run run;  // its stream blocks are too large for the stack
  open_run(kGaplin, settings.frame, run);
  separate_short_lines(run, settings, vector_width());
  return finish_run(run);
}
