// The white bytes a line begins with, held back while a pair is pending:
// whether the pair goes before them is told only by the line's first byte
// that is not white, which may come any number of blocks later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "frame/stream.h"

struct HeldWhite {
  struct Run {
    char byte;
    std::uint64_t count;
  };
  std::vector<Run> runs;       // the latest bytes, one entry per run of one byte
  std::FILE* spill = nullptr;  // the earliest, once there were too many runs to keep
  std::uint64_t spilled = 0;   // bytes in the spill
  bool spill_failed = false;   // no temporary file could be had or written: all stay in memory
};

// Adds n white bytes after those held.
void hold(HeldWhite& held, const char* white, std::size_t n);

// Writes every held byte, in order, and empties `held`.
void put_held(OutStream& out, HeldWhite& held);
