#include "frame/line.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::size_t read_line(char* line, std::size_t limit, InStream& in) {
  std::size_t n = 0;
  std::size_t want = limit - 1;
  while (n < want) {
    if (in.pos == in.end && !refill(in)) break;
    const char* from = in.block + in.pos;
    std::size_t available = in.end - in.pos;
    std::size_t room = want - n;
    std::size_t scan = available < room ? available : room;
    const void* lf = std::memchr(from, '\n', scan);
    std::size_t take =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1 : scan;
    std::memcpy(line + n, from, take);
    n += take;
    in.pos += take;
    if (lf != nullptr) break;
  }
  line[n] = '\0';
  return n;
}

namespace {

// The first line feed in p[0, n), or nullptr. Most lines are short, where a
// call of memchr costs more than the scan itself; the 16-byte groups may read
// into the block's slack.
const char* find_line_feed(const char* p, std::size_t n) {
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

}  // namespace

Line next_line(char* buffer, std::size_t limit, InStream& in) {
  if (in.pos == in.end && !refill(in)) return {buffer, 0};
  const char* from = in.block + in.pos;
  std::size_t available = in.end - in.pos;
  std::size_t want = limit - 1;
  std::size_t scan = available < want ? available : want;
  if (const char* lf = find_line_feed(from, scan)) {
    std::size_t size = static_cast<std::size_t>(lf - from) + 1;
    in.pos += size;
    return {from, size};
  }
  if (scan == want) {  // a full piece of a longer line
    in.pos += want;
    return {from, want};
  }
  return {buffer, read_line(buffer, limit, in)};  // the line goes on in the next block
}
