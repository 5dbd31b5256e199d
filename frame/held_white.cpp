#include "frame/held_white.h"

#include <cerrno>
#include <cstring>

#include "frame/fail.h"

namespace {

// A run of spaces of any length is one run, but white that alternates is a
// run a byte: past this many runs the oldest go to a temporary file, so that
// memory does not grow with the line.
constexpr std::size_t kRunsInMemory = 4096;
constexpr std::size_t kChunk = 1 << 16;

// Writes the runs out to the spill, as bytes, a chunk at a time. A failed
// write leaves the runs in memory, where they stay from then on; the bytes of
// the chunk that reached the file are taken off the runs.
void spill_runs(HeldWhite& held) {
  if (held.spill == nullptr) {
    held.spill = std::tmpfile();
    // Unbuffered, so that what fwrite reports is what the file holds.
    if (held.spill == nullptr || std::setvbuf(held.spill, nullptr, _IONBF, 0) != 0) {
      held.spill_failed = true;
      return;
    }
  }
  static char chunk[kChunk];
  std::size_t first = 0;  // the first run not yet in the file
  while (first < held.runs.size()) {
    std::size_t n = 0;
    for (std::size_t r = first; r < held.runs.size() && n < kChunk; ++r) {
      const HeldWhite::Run& run = held.runs[r];
      const std::size_t take =
          static_cast<std::size_t>(run.count < kChunk - n ? run.count : kChunk - n);
      std::memset(chunk + n, run.byte, take);
      n += take;
    }
    std::size_t written = std::fwrite(chunk, 1, n, held.spill);
    held.spilled += written;
    held.spill_failed = written < n;
    while (written > 0) {
      HeldWhite::Run& run = held.runs[first];
      const std::size_t take = static_cast<std::size_t>(run.count < written ? run.count : written);
      run.count -= take;
      written -= take;
      if (run.count == 0) ++first;
    }
    if (held.spill_failed) break;
  }
  held.runs.erase(held.runs.begin(), held.runs.begin() + static_cast<std::ptrdiff_t>(first));
}

}  // namespace

void hold(HeldWhite& held, const char* white, std::size_t n) {
  for (const char* end = white + n; white < end; ++white) {
    if (!held.runs.empty() && held.runs.back().byte == *white) {
      ++held.runs.back().count;
      continue;
    }
    if (held.runs.size() == kRunsInMemory && !held.spill_failed) spill_runs(held);
    held.runs.push_back({*white, 1});
  }
}

void put_held(OutStream& out, HeldWhite& held) {
  if (held.spill != nullptr) {
    std::rewind(held.spill);
    static char chunk[kChunk];
    while (held.spilled > 0) {
      const std::size_t want =
          held.spilled < kChunk ? static_cast<std::size_t>(held.spilled) : kChunk;
      errno = 0;
      const std::size_t got = std::fread(chunk, 1, want, held.spill);
      if (got == 0) {
        // The held bytes are lost: the output cannot be written whole.
        const int error = errno != 0 ? errno : EIO;
        flush(out);
        fail_write(error);
      }
      put_bytes(out, chunk, got);
      held.spilled -= got;
    }
    std::fclose(held.spill);
    held.spill = nullptr;
  }
  for (const HeldWhite::Run& run : held.runs)
    put_repeated(out, run.byte, static_cast<std::size_t>(run.count));
  held.runs.clear();
  held.spill_failed = false;
}
