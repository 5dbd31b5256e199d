// txtidy: the six transformations with the conventions of GNU and POSIX
// tools, FILE after FILE.
#include <cstdio>

#include "frame/platform.h"
#include "txtidy/files.h"
#include "txtidy/job.h"
#include "txtidy/options.h"

// Prepares the standard streams, reads the command line into one settings object, then tidies FILE
// after FILE, with "-" put in when none is named. A failed FILE is remembered and the loop goes
// on; kStop ends it. The status is chosen after the last flush, so that a late write error still
// counts.
int main(int argc, char** argv) {
  if (!prepare_standard_streams()) return kTidyFailed;
  static TidySettings settings;
  int first = parse_command_line(argc, argv, settings);
  watch_signals();
  static char standard_input[] = "-";
  char* none[] = {standard_input};
  char** files = first < argc ? argv + first : none;
  int count = first < argc ? argc - first : 1;
  start_files(settings, files, count);

  bool failed = false, would_change = false;
  for (int i = 0; i < count; ++i) {
    FileResult result = tidy_file(settings, files[i]);
    failed |= result == FileResult::kFailed || result == FileResult::kStop;
    would_change |= result == FileResult::kWouldChange;
    if (result == FileResult::kStop) break;
  }
  end_files();
  free_start_strings(settings.starts);
  if (std::fflush(stdout) != 0) failed = true;
  // With --check a failure outranks a would-be change, and kTidyFailed is left to mean that some
  // FILE would change.
  if (settings.mode == Mode::kCheck)
    return failed ? kTidyUsage : would_change ? kTidyFailed : kTidyOk;
  return failed ? kTidyFailed : kTidyOk;
}
