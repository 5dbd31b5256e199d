// The separation loop of Gaplin, Cuegap and Margap: after a line that is not
// blank and passes the program's test, a CR LF pair goes before the next line
// unless that line is blank already. Nothing is written after the last line.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frame/blank.h"
#include "frame/line.h"
#include "frame/run.h"

// The first bytes of the lines that may pass a program's test, when the
// program can tell: one to four `bytes`, and with `white` every white byte
// too. While no pair is pending, a line that cannot pass changes nothing,
// blank or not, so the loop passes over runs of such lines without judging
// them.
struct StartBytes {
  bool any = true;  // the first byte tells nothing
  bool white = false;
  int count = 0;
  unsigned char bytes[4] = {};
};

struct Separation {
  bool pending = false;  // the line before passed: a pair goes before the next line not blank
  std::int64_t inserted = 0;
};

// Judges a line given as its string; true when a CR LF pair goes before it.
template <class EndsBlock>
inline bool separates(Separation& state, EndsBlock& ends_block, const char* text,
                      std::size_t length) {
  bool blank = is_blank(text, length);
  bool separate = state.pending && !blank;
  state.pending = !blank && ends_block(text, length);
  if (separate) ++state.inserted;
  return separate;
}

inline bool may_start(const StartBytes& starts, char byte) {
  if (starts.white && is_white(byte)) return true;
  for (int k = 0; k < starts.count; ++k)
    if (byte == static_cast<char>(starts.bytes[k])) return true;
  return false;
}

// Where the first line from `from` on begins whose first byte may pass: the
// byte after a line feed, found 64 bytes a step; `stop` or past it when
// there is none before `stop`.
inline const char* next_start(const StartBytes& starts, const char* from, const char* stop) {
  for (const char* group = from; group < stop; group += 64) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i one = _mm_set1_epi8(1), last_white = _mm_set1_epi8(31);
    __m128i any = _mm_setzero_si128(), found[4];
    for (int i = 0; i < 4; ++i) {
      __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + 16 * i));
      __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + 16 * i + 1));
      // White is 1 to 32: next - 1 at most 31, compared without sign.
      __m128i start = _mm_setzero_si128();
      if (starts.white) {
        __m128i less_one = _mm_sub_epi8(next, one);
        start = _mm_cmpeq_epi8(_mm_min_epu8(less_one, last_white), less_one);
      }
      for (int k = 0; k < starts.count; ++k)
        start = _mm_or_si128(
            start, _mm_cmpeq_epi8(next, _mm_set1_epi8(static_cast<char>(starts.bytes[k]))));
      found[i] = _mm_and_si128(_mm_cmpeq_epi8(here, lf), start);
      any = _mm_or_si128(any, found[i]);
    }
    if (_mm_movemask_epi8(any) != 0) {
      std::uint64_t bits = 0;
      for (int i = 0; i < 4; ++i)
        bits |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(found[i]))} << 16 * i;
      return group + __builtin_ctzll(bits) + 1;
    }
#else
    for (const char* p = group; p < group + 64; ++p)
      if (*p == '\n' && may_start(starts, p[1])) return p + 1;
#endif
  }
  return stop;
}

// The lines of block[line, stop) that lie there whole are judged where they
// lie and written out in runs, broken only where a pair goes in. Both loops
// return where the first line that is not whole begins.
//
// This one takes every line feed of each group of 64 bytes in order; the
// slack past the block's end holds none. A line longer than a piece is judged
// piece by piece, as the line reader would cut it. With `kHasZero` each line
// is judged up to its first zero byte.
template <bool kHasZero, class EndsBlock>
const char* separate_whole_lines(Separation& state, EndsBlock& ends_block, const char* line,
                                 const char* const stop, std::size_t piece, OutStream& out) {
  const char* run_start = line;
  auto judge = [&](const char* text, std::size_t size) {
    std::size_t length = kHasZero ? strnlen(text, size) : size;
    if (separates(state, ends_block, text, length)) {
      put_block_bytes(out, run_start, static_cast<std::size_t>(text - run_start));
      write_crlf(out);
      run_start = text;
    }
  };
  for (const char* group = line; group < stop; group += 64) {
    for (std::uint64_t feeds = line_feed_bits(group); feeds != 0; feeds &= feeds - 1) {
      const char* lf = group + __builtin_ctzll(feeds);
      std::size_t size = static_cast<std::size_t>(lf - line) + 1;
      if (__builtin_expect(size > piece, 0)) {
        for (; size > piece; size -= piece, line += piece) judge(line, piece);
      }
      // A line that begins with a byte that is not white is not blank; the
      // common case needs the program's test alone.
      if (kHasZero || __builtin_expect(is_white(*line), 0)) {
        judge(line, size);
      } else {
        bool passes = ends_block(line, size);
        if (state.pending) {
          ++state.inserted;
          put_block_bytes(out, run_start, static_cast<std::size_t>(line - run_start));
          write_crlf(out);
          run_start = line;
        }
        state.pending = passes;
      }
      line = lf + 1;
    }
  }
  for (; static_cast<std::size_t>(stop - line) >= piece; line += piece) judge(line, piece);
  put_block_bytes(out, run_start, static_cast<std::size_t>(line - run_start));
  return line;
}

// This one, for a block without zero bytes and without lines longer than a
// piece, judges only the lines that may pass and those after a line that
// passed; the runs of lines between them change nothing.
template <class EndsBlock>
const char* separate_lines_that_may_pass(Separation& state, EndsBlock& ends_block,
                                         const StartBytes& starts, const char* line,
                                         const char* const stop, OutStream& out) {
  const char* run_start = line;
  for (;;) {
    if (!state.pending && !may_start(starts, *line)) {
      const char* next = next_start(starts, line, stop);
      if (next >= stop) {
        // The rest changes nothing; only a line that goes on is left.
        if (const char* lf = find_last_byte(line, '\n', static_cast<std::size_t>(stop - line)))
          line = lf + 1;
        break;
      }
      line = next;
    }
    const void* lf = std::memchr(line, '\n', static_cast<std::size_t>(stop - line));
    if (lf == nullptr) break;
    std::size_t size = static_cast<std::size_t>(static_cast<const char*>(lf) - line) + 1;
    if (separates(state, ends_block, line, size)) {
      put_block_bytes(out, run_start, static_cast<std::size_t>(line - run_start));
      write_crlf(out);
      run_start = line;
    }
    line += size;
  }
  put_block_bytes(out, run_start, static_cast<std::size_t>(line - run_start));
  return line;
}

// `ends_block(text, length)` is the program's test of a line that is not
// blank, given as its string: the bytes before its first zero byte, if it
// holds one, which pass through unjudged. `starts` may tell which lines
// cannot pass. Returns the number of CR LF pairs inserted.
template <class EndsBlock>
std::int64_t separate_lines(Run& run, EndsBlock ends_block, const StartBytes& starts = {}) {
  Separation state;
  InStream& in = run.in;
  const std::size_t piece = run.limit - 1;
  while (in.pos < in.end || refill(in)) {
    const char* line = in.block + in.pos;
    const char* const stop = in.block + in.end;
    // Zero bytes and long lines are rare in text: one look per block spares
    // a look per line.
    const std::size_t available = static_cast<std::size_t>(stop - line);
    if (std::memchr(line, '\0', available) != nullptr)
      line = separate_whole_lines<true>(state, ends_block, line, stop, piece, run.out);
    else if (starts.any || has_long_line(line, stop, piece))
      line = separate_whole_lines<false>(state, ends_block, line, stop, piece, run.out);
    else
      line = separate_lines_that_may_pass(state, ends_block, starts, line, stop, run.out);
    in.pos = static_cast<std::size_t>(line - in.block);
    if (in.pos == in.end) continue;

    // A line that goes on in the next block is gathered in the line buffer.
    std::size_t size = read_line(run.line, run.limit, in);
    if (separates(state, ends_block, run.line, std::strlen(run.line))) write_crlf(run.out);
    write_line(run.line, size, run.out);
  }
  return state.inserted;
}
