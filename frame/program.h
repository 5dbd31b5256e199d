// What a program hands to the frame: its names, texts and statuses. The frame
// has no branch on which program it runs; every difference is a field here.
#pragma once

#include <span>

#include "frame/status.h"

// One line of a usage screen: a format of the program's own and up to three
// numbers for it.
struct UsageLine {
  const char* format;
  int a = 0, b = 0, c = 0;
};

struct Program {
  const char* banner;     // the whole banner, blank lines included
  const char* extension;  // of the default output name, such as ".mgp"
  std::span<const UsageLine> usage;
  Statuses status;

  // The wording and ways that most programs share; each record states only
  // where its program differs.
  const char* input_echo = "Input file  = %s\n";
  const char* output_echo = "Output file = %s\n";
  const char* cannot_open_input = "Cannot open input file: %s\n";
  const char* cannot_open_output = "Cannot open output file: %s\n";
  bool usage_before_cannot_open_output = true;
  bool quiet_hides_open_failures = false;

  // 0, 1 or 2 blocks of buffer size + 1 bytes, allocated in turn; the first
  // is the line buffer, and a second is only checked for and given back.
  int line_buffers = 0;

  // Colfill reports every failed write, carries on to the end of the input
  // and fails then (a reader that has gone away ends it at once); the others
  // stop at the first failed write.
  bool write_failures_go_on = false;
};
