// The line reader and the two line writers of the line programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frame/stream.h"

// Copies bytes into `line` up to and including a line feed, or until limit - 1
// bytes are copied, and ends them with a zero byte; a longer line arrives in
// pieces. Returns the number of bytes copied, 0 when there is no more line.
std::size_t read_line(char* line, std::size_t limit, InStream& in);

// Finds the line feeds of an input block in order, 64 bytes a step: a bit a
// byte, so that a line costs a few instructions and no mispredicted loop.
// Groups may reach up to 63 bytes past the block's end, into its slack.
struct LineFeeds {
  const char* group = nullptr;  // bit i of `bits` is the byte at group + i
  std::uint64_t bits = 0;
};

inline std::uint64_t line_feed_bits(const char* p) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t bits = 0;
  for (int i = 0; i < 64; i += 16) {
    auto group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(group, lf)));
    bits |= std::uint64_t{found} << i;
  }
  return bits;
#else
  std::uint64_t bits = 0;
  for (int i = 0; i < 64; ++i) bits |= std::uint64_t{p[i] == '\n'} << i;
  return bits;
#endif
}

// The first line feed in [p, limit), or nullptr.
inline const char* next_line_feed(LineFeeds& feeds, const char* p, const char* limit) {
  if (feeds.group == nullptr || p < feeds.group || p - feeds.group >= 64) {
    feeds.group = p;
    feeds.bits = line_feed_bits(p);
  }
  std::uint64_t bits = feeds.bits & (~std::uint64_t{0} << (p - feeds.group));
  while (bits == 0) {
    // The group moves on only with its bits: the next call may reuse them.
    const char* next = feeds.group + 64;
    if (next >= limit) return nullptr;
    feeds.group = next;
    bits = feeds.bits = line_feed_bits(next);
  }
  const char* lf = feeds.group + __builtin_ctzll(bits);
  return lf < limit ? lf : nullptr;
}

// The size of the line or piece that read_line would give from p, an input
// block's bytes up to `stop`, when it lies there whole; 0 when it goes on past
// `stop`. `piece` is the line limit - 1.
inline std::size_t whole_line_at(LineFeeds& feeds, const char* p, const char* stop,
                                 std::size_t piece) {
  std::size_t available = static_cast<std::size_t>(stop - p);
  std::size_t scan = available < piece ? available : piece;
  if (const char* lf = next_line_feed(feeds, p, p + scan))
    return static_cast<std::size_t>(lf - p) + 1;
  return scan == piece ? piece : 0;
}

// Writes every byte of a line as read, zero bytes included.
inline void write_line(const char* line, std::size_t n, OutStream& out) {
  put_bytes(out, line, n);
}

// Writes an inserted blank line: CR LF, whatever line ends the input has.
inline void write_crlf(OutStream& out) {
  put_bytes(out, "\r\n", 2);
}
