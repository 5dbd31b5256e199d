// The lines of an input block without zero bytes, judged where they lie, and
// the output written in runs of input bytes broken only where a CR LF pair
// goes in. Every strategy of the separation loop goes through these.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/blank.h"
#include "frame/line.h"
#include "frame/line_hints.h"
#include "frame/separate.h"
#include "frame/separate_groups.h"
#include "frame/stream.h"

// How many white bytes text[0, size) begins with. The text is blank, as
// is_blank tells, when they are all of it.
inline std::size_t white_prefix(const char* text, std::size_t size) {
  std::size_t at = 0;
  while (at < size && is_white(text[at])) ++at;
  return at;
}

// white_prefix for text in an input block, eight bytes a step, so that the
// step's test goes the same way for nearly every line: it reads up to seven
// bytes past the text, into the block's slack at most. A byte is white when
// its top bit is clear, its low seven bits are 32 or below, and they are not
// all clear; each sum below stays within its byte.
inline std::size_t white_prefix_in_block(const char* text, std::size_t size) {
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7F, kTop = 0x8080808080808080;
  for (std::size_t at = 0; at < size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + at, 8);
    const std::uint64_t low = word & kLow;
    const std::uint64_t other = (word | (low + 0x5F5F5F5F5F5F5F5F) | ~(low + kLow)) & kTop;
    if (other != 0) {
      const int bit = std::endian::native == std::endian::little ? __builtin_ctzll(other)
                                                                 : __builtin_clzll(other);
      return std::min(size, at + static_cast<std::size_t>(bit) / 8);
    }
  }
  return size;
}

// white_prefix_in_block for text that holds no zero byte, the bytes past it
// whatever they are: a byte is white when its top bit is clear and its low
// seven bits are 32 or below, one sum a step less. A zero byte past the text
// may count as white, but the count stops at `size` anyway.
inline std::size_t white_prefix_without_zeros(const char* text, std::size_t size) {
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7F, kTop = 0x8080808080808080;
  for (std::size_t at = 0; at < size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + at, 8);
    const std::uint64_t other = (word | ((word & kLow) + 0x5F5F5F5F5F5F5F5F)) & kTop;
    if (other != 0) {
      const unsigned bit = std::endian::native == std::endian::little ? __builtin_ctzll(other)
                                                                      : __builtin_clzll(other);
      return std::min(size, at + bit / 8);
    }
  }
  return size;
}

// Whether the lines of block[line, stop) are short, as far as its first
// 4 KiB tell: 32 bytes or fewer on average. The line feeds are counted in a
// byte, 240 bytes at a time, a count that cannot overflow and so needs no
// widening on the way.
inline bool has_short_lines(const char* line, const char* stop) {
  const std::size_t bytes = static_cast<std::size_t>(stop - line) < kChunkBytes
                                ? static_cast<std::size_t>(stop - line)
                                : kChunkBytes;
  std::size_t feeds = 0;
  for (std::size_t from = 0; from < bytes; from += 240) {
    const std::size_t end = std::min(bytes, from + 240);
    unsigned char some = 0;
    for (std::size_t k = from; k < end; ++k)
      some = static_cast<unsigned char>(some + (line[k] == '\n'));
    feeds += some;
  }
  return feeds * 32 >= bytes;
}

// Whether three lines in four of block[line, stop) or more begin with a white
// byte, their line feed if blank, as far as its first 1 KiB tells.
inline bool has_white_begins(const char* line, const char* stop) {
  constexpr std::ptrdiff_t kSample = 1024;
  const char* const end = stop - line < kSample ? stop : line + kSample;
  std::size_t lines = 1, white = is_white(*line);
  for (const char* p = line; p + 1 < end; ++p) {
    lines += *p == '\n';
    white += *p == '\n' && is_white(p[1]);
  }
  return white * 4 >= lines * 3;
}

// The loops' state while they go through a block: the line being judged,
// the start of the run of bytes not yet written, and the separation state and
// the output's length as members of a local, so that the stores of output
// bytes make the compiler load nothing again. A loop calls start_group before
// each group of 64 bytes and finish at the end.
struct BlockLines {
  const char* line;       // the first byte of the next line to judge
  const char* run_start;  // the first byte not yet written
  bool pending;
  std::int64_t inserted;
  OutStream& out;
  std::size_t len;
  // The output block has room for a group's copies: a run of up to 32 bytes
  // goes out as one 32-byte copy, reading at most 31 bytes past the line
  // before which it ends, into the block's slack at most. A group makes at
  // most 64 such copies, each adding at most 34 bytes.
  bool room = false;
  static constexpr std::size_t kGroupRoom = 64 * 34 + 32;
  static_assert(kGroupRoom <= kOutRoom);

  BlockLines(const Separation& state, const char* at, OutStream& to)
      : line(at),
        run_start(at),
        pending(state.pending),
        inserted(state.inserted),
        out(to),
        len(to.len) {}

  [[gnu::always_inline]] void start_group() { room = len < kBlockSize; }

  // A pair goes before `at`.
  [[gnu::always_inline]] void insert_before(const char* at) {
    const std::size_t n = static_cast<std::size_t>(at - run_start);
    if (__builtin_expect(n <= 32 && room, 1)) {
      __builtin_memcpy(out.block + len, run_start, 32);
      len += n;
    } else {
      out.len = len;
      put_block_bytes(out, run_start, n);
      make_room(out);
      len = out.len;
      room = true;
    }
    __builtin_memcpy(out.block + len, "\r\n", 2);
    len += 2;
    ++inserted;
    run_start = at;
  }

  // Judges the line that ends at the line feed `lf` by the test.
  template <class LineTest>
  [[gnu::always_inline]] void judge(const LineTest& test, const char* lf,
                                    std::size_t continuations) {
    const std::size_t size = static_cast<std::size_t>(lf - line) + 1;
    const bool blank =
        __builtin_expect(is_white(*line), 0) && white_prefix_in_block(line, size) == size;
    const bool passes = !blank && test.whole(line, size, continuations);
    if (pending && !blank) insert_before(line);
    pending = passes;
    line = lf + 1;
  }

  // Takes the verdict on the line that ends at the line feed `lf`, which is
  // not blank.
  [[gnu::always_inline]] void decide(const char* lf, bool passes) {
    if (pending) insert_before(line);
    pending = passes;
    line = lf + 1;
  }

  // The lines up to `to`, a line's first byte, change nothing: no pair is
  // pending and none of them passes.
  [[gnu::always_inline]] void pass_over(const char* to) { line = to; }

  // Writes the bytes judged and returns where the first line not judged
  // begins.
  const char* finish(Separation& state) {
    out.len = len;
    state.pending = pending;
    state.inserted = inserted;
    put_block_bytes(out, run_start, static_cast<std::size_t>(line - run_start));
    return line;
  }
};

// In the builds that check hints: the lines of [from, to), whole lines that
// a hint passed over while no pair was pending, are each blank or fail.
template <class LineTest>
void check_passed_over(const char* hint, const LineTest& test, const char* from, const char* to) {
  while (from < to) {
    const char* lf = from;
    while (*lf != '\n') ++lf;
    const std::size_t size = static_cast<std::size_t>(lf - from) + 1;
    if (white_prefix(from, size) < size) check_cannot_pass(hint, test, from, size);
    from = lf + 1;
  }
}
