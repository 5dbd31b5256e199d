// margap: inserts a blank line after every line indented past a column.
#include "frame/run.h"
#include "frame/vectors.h"
#include "frame/walk.h"
#include "margap/margap.h"

int main(int argc, char** argv) {
  MargapSettings settings;
  auto switches = margap_switches(settings);
  parse_arguments(argc, argv, kMargap, switches, settings.frame);

  start_run(kMargap, settings.frame);
  if (!settings.frame.quiet) {
    print_echo(kMargap, settings.frame);
    print_margap_echo(settings);
  }
  static Run run;  // its stream blocks are too large for the stack
  open_run(kMargap, settings.frame, run);
  separate_indented_lines(run, settings.column, vector_width());
  return finish_run(run);
}
