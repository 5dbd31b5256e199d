// The white bytes a line begins with, held back while a pair is pending:
// whether the pair goes before them is told only by the line's first byte
// that is not white, which may come any number of blocks later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/stream.h"

struct HeldWhite {
  struct Run {
    char byte;
    std::uint64_t count;
  };
  std::vector<Run> runs;      // the latest bytes, one entry per run of one byte
  int spill = -1;             // a temporary file with the earliest, once there were too many runs
  std::uint64_t spilled = 0;  // bytes in the spill
};

// Adds n white bytes after those held. Memory holds a bounded number of runs,
// the spill the rest; when the spill cannot be had or written, the output up
// to the held bytes is written and the run ends with status 1.
void hold(OutStream& out, HeldWhite& held, const char* white, std::size_t n);

// Writes every held byte, in order, and empties `held`.
void put_held(OutStream& out, HeldWhite& held);
