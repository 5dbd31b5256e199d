// The line reader and the two line writers of the line programs.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frame/stream.h"

// Copies bytes into `line` up to and including a line feed, or until limit - 1
// bytes are copied, and ends them with a zero byte; a longer line arrives in
// pieces. Returns the number of bytes copied, 0 when there is no more line.
std::size_t read_line(char* line, std::size_t limit, InStream& in);

// The first line feed in p[0, n), or nullptr. Most lines are short, where a
// call of memchr costs more than the scan itself. The 16-byte groups may read
// up to 15 bytes past p + n: an input block has that slack.
inline const char* find_line_feed(const char* p, std::size_t n) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (std::size_t i = 0; i < n; i += 16) {
    auto group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(group, lf)));
    if (found != 0) {
      std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(found));
      return at < n ? p + at : nullptr;
    }
  }
  return nullptr;
#else
  return static_cast<const char*>(std::memchr(p, '\n', n));
#endif
}

// The size of the line or piece that read_line would give from p, an input
// block's bytes up to `stop`, when it lies there whole; 0 when it goes on past
// `stop`. `piece` is the line limit - 1.
inline std::size_t whole_line_at(const char* p, const char* stop, std::size_t piece) {
  std::size_t available = static_cast<std::size_t>(stop - p);
  std::size_t scan = available < piece ? available : piece;
  if (const char* lf = find_line_feed(p, scan)) return static_cast<std::size_t>(lf - p) + 1;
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
