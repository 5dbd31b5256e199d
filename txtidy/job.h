// One FILE of a run: transformed to standard output, rewritten in place, or
// checked.
#pragma once

#include "txtidy/tidy.h"

enum class FileResult {
  kDone,         // written, rewritten, or unchanged
  kWouldChange,  // with --check
  kFailed,       // reported; the next FILE is still done
  kStop,         // standard output failed: no later FILE can be written
};

// Called before the first FILE: what every FILE is checked against, and the
// totals of the progress line.
void start_files(const TidySettings& settings, char** names, int count);

// Clears the progress line, if it was shown.
void end_files();

FileResult tidy_file(const TidySettings& settings, const char* name);
