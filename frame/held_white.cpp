#include "frame/held_white.h"

#include "frame/fail.h"
#include "frame/platform.h"

namespace {

// A run of spaces of any length is one run, but white that alternates is a
// run a byte: past this many runs they go to the spill, so that memory does
// not grow with the line.
constexpr std::size_t kRunsInMemory = 4096;
constexpr std::size_t kChunk = 1 << 16;
char chunk[kChunk];  // the bytes on their way to or from the spill

// The held bytes are lost, and with them the output from here on: what came
// before them is written, and the run ends.
[[noreturn]] void fail_spill(OutStream& out, const char* doing, const char* reason) {
  flush(out);
  fail_io(doing, "temporary file", reason);
}

void write_spill(OutStream& out, HeldWhite& held, const char* bytes, std::size_t n) {
  while (n > 0) {
    int error = 0;
    long put = write_bytes(held.spill, bytes, n, error);
    if (put < 0) fail_spill(out, "writing", error_text(error));
    bytes += put;
    n -= static_cast<std::size_t>(put);
    held.spilled += static_cast<std::uint64_t>(put);
  }
}

// Writes the runs out to the spill, as bytes, a chunk at a time.
void spill_runs(OutStream& out, HeldWhite& held) {
  if (held.spill < 0) {
    int error = 0;
    held.spill = open_temporary_file(error);
    if (held.spill < 0) fail_spill(out, "writing", error_text(error));
  }
  std::size_t n = 0;
  for (const HeldWhite::Run& run : held.runs) {
    for (std::uint64_t left = run.count; left > 0;) {
      if (n == kChunk) {
        write_spill(out, held, chunk, n);
        n = 0;
      }
      const std::size_t take = static_cast<std::size_t>(left < kChunk - n ? left : kChunk - n);
      __builtin_memset(chunk + n, run.byte, take);
      n += take;
      left -= take;
    }
  }
  write_spill(out, held, chunk, n);
  held.runs.clear();
}

}  // namespace

void hold(OutStream& out, HeldWhite& held, const char* white, std::size_t n) {
  for (const char* end = white + n; white < end; ++white) {
    if (!held.runs.empty() && held.runs.back().byte == *white) {
      ++held.runs.back().count;
      continue;
    }
    if (held.runs.size() == kRunsInMemory) spill_runs(out, held);
    held.runs.push_back({*white, 1});
  }
}

void put_held(OutStream& out, HeldWhite& held) {
  if (held.spill >= 0) {
    if (int error = rewind_file(held.spill); error != 0)
      fail_spill(out, "reading", error_text(error));
    while (held.spilled > 0) {
      const std::size_t want =
          held.spilled < kChunk ? static_cast<std::size_t>(held.spilled) : kChunk;
      int error = 0;
      const long got = read_bytes(held.spill, chunk, want, error);
      if (got <= 0) fail_spill(out, "reading", got < 0 ? error_text(error) : "it ended early");
      put_bytes(out, chunk, static_cast<std::size_t>(got));
      held.spilled -= static_cast<std::uint64_t>(got);
    }
    close_descriptor(held.spill);
    held.spill = -1;
  }
  for (const HeldWhite::Run& run : held.runs)
    put_repeated(out, run.byte, static_cast<std::size_t>(run.count));
  held.runs.clear();
}
