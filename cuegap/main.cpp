// cuegap: inserts a blank line after every line that begins with a start
// string of its configuration file.
#include "cuegap/cuegap.h"
#include "frame/run.h"
#include "frame/vectors.h"
#include "frame/walk.h"

int main(int argc, char** argv) {
  CuegapSettings settings;
  auto switches = cuegap_switches(settings);
  parse_arguments(argc, argv, kCuegap, switches, settings.frame);
  complete_cuegap_settings(settings);

  start_run(kCuegap, settings.frame);
  if (!settings.frame.quiet) {
    print_echo(kCuegap, settings.frame);
    print_cuegap_echo(settings);
  }
  static InStream config;  // as large as the run's streams
  open_config(settings, config);
  static Run run;  // its stream blocks are too large for the stack
  open_run(kCuegap, settings.frame, run);
  StartStrings starts;
  load_start_strings(config, settings.config, starts);
  prepare_start_strings(starts, settings.exact);

  std::int64_t inserted = separate_at_start_strings(run, starts, settings.exact, vector_width());
  int status = finish_run(run);
  free_start_strings(starts);
  if (!settings.frame.quiet) print_cuegap_summary(inserted);
  return status;
}
