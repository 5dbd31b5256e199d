// brkmul: rewrites every line end as a chosen number of CR LF pairs.
#include "brkmul/brkmul.h"
#include "brkmul/rewrite.h"
#include "frame/run.h"
#include "frame/vectors.h"
#include "frame/walk.h"

int main(int argc, char** argv) {
  BrkmulSettings settings;
  auto switches = brkmul_switches(settings);
  parse_arguments(argc, argv, kBrkmul, switches, settings.frame);

  start_run(kBrkmul, settings.frame);
  if (!settings.frame.quiet) {
    print_echo(kBrkmul, settings.frame);
    print_brkmul_echo(settings);
  }
  static Run run;  // its stream blocks are too large for the stack
  open_run(kBrkmul, settings.frame, run);
  rewrite_line_ends(run.in, run.out, settings.eols, vector_width());
  return finish_run(run);
}
