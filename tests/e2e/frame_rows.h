// Rows for what the frame does alike in five programs: refused and failed
// opens, the same file under another name, failed reads and writes, and the
// edges of pipe mode. A table appends them with its program's texts.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/case.h"

struct FrameTexts {
  std::string banner;     // printed at the start of a run
  std::string usage;      // the usage screen
  std::string extension;  // of the derived output name
  int input_fails;        // the status for an input that cannot be opened or read
  bool usage_before_output_failure = true;
  std::vector<std::string> switches = {};  // that every run needs, such as a find string
  std::vector<FileBytes> files = {};       // that every run needs, such as a configuration
};

std::vector<Case> frame_rows(const FrameTexts& texts);

// A program's own rows followed by the frame's.
std::vector<Case> with_frame_rows(std::vector<Case> rows, const FrameTexts& texts);
