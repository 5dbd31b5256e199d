// What the loops that rewrite a block 64 bytes at a time share, over a
// vector traits type: only the per-width sources include it (see
// vector_traits.h), and all of it sits in an unnamed namespace.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/stream.h"
#include "frame/vector_traits.h"

namespace {

// Writes out the output block when it is full, so that the group written
// at the returned place starts below kBlockSize and may store into the
// block's room; `to` is where the output goes on.
inline char* room_for_group(OutStream& out, char* to) {
  if (to < out.block + kBlockSize) return to;
  out.len = static_cast<std::size_t>(to - out.block);
  write_block(out);
  return out.block + out.len;
}

// Writes the group of n (1 to 64) bytes at p to `to`, each run of the bytes
// marked in `marked` (none at n or past) as write_run(to, run length)
// writes it, which returns the end of what it wrote; the bytes between runs
// go in copies of 64. Returns the end of what it wrote; stores up to 64
// bytes past it and reads up to 64 bytes past the group.
template <class V, class WriteRun>
char* write_runs_between(const char* p, std::size_t n, std::uint64_t marked, char* to,
                         WriteRun write_run) {
  std::size_t from = 0;
  while (marked != 0) {
    const auto first = static_cast<std::size_t>(__builtin_ctzll(marked));
    copy_64<V>(to, p + from);
    to += first - from;
    // Every bit from `first` on is set only when the group ends in the run.
    const std::uint64_t past = ~(marked >> first);
    const std::size_t run =
        past == 0 ? 64 - first : static_cast<std::size_t>(__builtin_ctzll(past));
    to = write_run(to, run);
    from = first + run;
    marked = from == 64 ? 0 : marked & ~std::uint64_t{0} << from;
  }
  copy_64<V>(to, p + from);
  return to + (n - from);
}

}  // namespace
