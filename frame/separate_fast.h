// The separation loop the programs run. It assumes what the plain loop of
// separate.h spells out and stays equal to it thus: a line that lies whole in
// an input block is judged where it lies, by the program's test of a whole
// line; a line that goes on past a block's end is judged as it streams
// through, by the same test fed in stretches; and the output is the input
// bytes with a pair before each line that the rule puts one before, written
// in runs between the pairs or a chunk at a time with its pairs marked. What
// a program's hints tell of its test from a line's first bytes and its size
// must hold for every line; the loop then leaves the test out for such
// lines, or judges them from the bits of their bytes. The bits, the scan
// for the next line that may pass and the chunk's copy come from the vector
// paths of separate_groups.h, which have their plain rules beside them. The
// unit tests and the fuzz targets hold the loop to separate_lines_plainly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if TXTIDY_BUILT_VECTORS >= 32
#include <immintrin.h>
#endif

#include "frame/blank.h"
#include "frame/held_white.h"
#include "frame/line.h"
#include "frame/platform.h"
#include "frame/run.h"
#include "frame/separate.h"
#include "frame/separate_groups.h"
#include "frame/vectors.h"

// A program hands its test of a line that is not blank as one plain struct in
// two forms that must agree, on the judged text (the bytes before the first
// zero byte):
//   test.whole(text, length)  for a line that lies whole in memory;
//   test.begin(), then test.take(text, n) for each stretch in order, then
//   test.passes()             for the same line as it streams through, with
//                             state that stays bounded however long it is.

// What a program can tell of its test from a line's first bytes and its
// size, for the lines that lie whole in a block without zero bytes.
struct LineHints {
  // With `pairs`, a line cannot pass when it is blank or when its first byte
  // b and the next c, past its leading white bytes with `pairs_after_white`,
  // leave bit b + 256 * c clear; c may be the next line's first byte.
  const std::uint64_t* pairs = nullptr;
  bool pairs_after_white = false;
  // With `pairs`, `heads` may tell two bytes more: every line that passes
  // begins with one of the `head_count` heads, past its white bytes with
  // `pairs_after_white`.
  const LineHead* heads = nullptr;
  std::size_t head_count = 0;
  // Every line that is not blank and holds at most this many bytes, its line
  // feed included, passes.
  std::size_t passes_within = 0;
};

inline bool has_pair(const std::uint64_t* pairs, unsigned char first, unsigned char second) {
  const unsigned bit = first + 256u * second;
  return (pairs[bit / 64] >> bit % 64 & 1) != 0;
}

// The lines of block[line, stop) that lie there whole are judged where they
// lie and written out in runs, broken only where a pair goes in. Both loops
// return where the first line that is not whole begins.
//
// This one takes every line feed of each group of 64 bytes in order; the
// slack past the block's end holds none. With `kHasZero` each line is judged
// up to its first zero byte.
template <bool kHasZero, class LineTest>
[[gnu::always_inline]] inline const char* separate_whole_lines(Separation& state, LineTest& test,
                                                               const char* line,
                                                               const char* const stop,
                                                               OutStream& out) {
  const char* run_start = line;
  auto whole = [&test](const char* text, std::size_t length) { return test.whole(text, length); };
  for (const char* group = line; group < stop; group += 64) {
    for (std::uint64_t feeds = line_feed_bits(group); feeds != 0; feeds &= feeds - 1) {
      const char* lf = group + __builtin_ctzll(feeds);
      std::size_t size = static_cast<std::size_t>(lf - line) + 1;
      // A line that begins with a byte that is not white is not blank; the
      // common case needs the program's test alone.
      if (kHasZero || __builtin_expect(is_white(*line), 0)) {
        std::size_t length = kHasZero ? strnlen(line, size) : size;
        if (separates(state, whole, line, length)) {
          put_block_bytes(out, run_start, static_cast<std::size_t>(line - run_start));
          write_crlf(out);
          run_start = line;
        }
      } else {
        bool passes = test.whole(line, size);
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
  put_block_bytes(out, run_start, static_cast<std::size_t>(line - run_start));
  return line;
}

// How many white bytes text[0, size) begins with, for bytes of a block that
// holds no zero byte: 16 bytes a step, reading up to 15 bytes past the text,
// into the block's slack at most. The text is blank, as is_blank tells, when
// they are all of it.
inline std::size_t white_prefix(const char* text, std::size_t size) {
#if defined(__SSE2__)
  const __m128i last_white = _mm_set1_epi8(32);
  for (std::size_t k = 0; k < size; k += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k));
    // A byte above 32 keeps a part after 32 is taken away, saturated.
    auto text_bits = ~static_cast<unsigned>(_mm_movemask_epi8(
                         _mm_cmpeq_epi8(_mm_subs_epu8(bytes, last_white), _mm_setzero_si128()))) &
                     0xFFFFu;
    if (text_bits != 0) {
      const std::size_t at = k + static_cast<std::size_t>(__builtin_ctz(text_bits));
      return at < size ? at : size;
    }
  }
  return size;
#else
  std::size_t at = 0;
  while (at < size && is_white(text[at])) ++at;
  return at;
#endif
}

// A test that also takes a line's count of UTF-8 continuation bytes (0x80
// to 0xBF), `whole_counted(text, length, continuations)`, must agree with
// its `whole`; the loops that find line feeds 64 bytes a step count them on
// the way.
template <class LineTest>
inline constexpr bool kTakesContinuations = requires(const LineTest& test) {
  test.whole_counted("", std::size_t{}, std::size_t{});
};

// How the loops that count continuation bytes count the bits of a word: by
// arithmetic, or with the processor's POPCNT in the loops compiled for it.
struct ArithmeticBitCount {
  static std::size_t of(std::uint64_t x) { return count_bits(x); }
};
#if TXTIDY_BUILT_VECTORS >= 32
struct ProcessorBitCount {
  static std::size_t of(std::uint64_t x) {
    return static_cast<std::size_t>(__builtin_popcountll(x));
  }
};
#endif

// Whether the lines of block[line, stop) are short, as far as its first
// 4 KiB tell: 32 bytes or fewer on average.
inline bool has_short_lines(const char* line, const char* stop) {
  std::size_t feeds = 0, bytes = 0;
  for (; bytes < kChunkBytes && line + bytes < stop; bytes += 64)
    feeds += count_bits(line_feed_bits(line + bytes));
  return feeds * 32 >= bytes;
}

// This one, for a block without zero bytes, takes every line feed of each
// group of 64 bytes in order, with the output's length and the state in
// locals, so that the stores of output bytes make the compiler load nothing
// again. While no pair is pending, a line that the hints' pairs reject
// changes nothing; with `kShortByPairs`, for short lines, the lines that the
// classes of the pairs and heads reject are passed over from the groups' bits.
template <class BitCount, bool kShortByPairs, class LineTest>
[[gnu::always_inline]] inline const char* separate_clean_lines(
    Separation& state, LineTest& test, const LineHints& hints, const HeadClasses& classes,
    const SeparationPaths& paths, const char* line, const char* const stop, OutStream& out) {
  const char* run_start = line;
  bool pending = state.pending;
  std::int64_t inserted = state.inserted;
  std::size_t len = out.len;
  // A run of up to 32 bytes goes out as one 32-byte copy, reading at most 31
  // bytes past the line before which it ends, into the block's slack at
  // most. A group makes at most 64 such copies, each adding at most 34 bytes.
  constexpr std::size_t kGroupRoom = 64 * 34 + 32;
  static_assert(kGroupRoom <= kOutRoom);
  bool room = false;
  auto insert_before = [&](const char* at) {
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
  };
  const std::uint64_t* const pairs = hints.pairs;
  const bool after_white = hints.pairs_after_white;
  auto rejected = [&](const char* lf) {
    if (__builtin_expect(!is_white(*line), 1))
      return !has_pair(pairs, static_cast<unsigned char>(line[0]),
                       static_cast<unsigned char>(line[1]));
    const std::size_t size = static_cast<std::size_t>(lf - line) + 1;
    const std::size_t white = white_prefix(line, size);
    const char* text = after_white ? line + white : line;
    return white == size || !has_pair(pairs, static_cast<unsigned char>(text[0]),
                                      static_cast<unsigned char>(text[1]));
  };
  // `continuations`: of the line, when the test takes them.
  auto judge = [&](const char* lf, std::size_t continuations) {
    if (pairs != nullptr && !pending && rejected(lf)) {
      line = lf + 1;
      return;
    }
    const std::size_t size = static_cast<std::size_t>(lf - line) + 1;
    const bool blank = __builtin_expect(is_white(*line), 0) && white_prefix(line, size) == size;
    bool passes = false;
    if constexpr (kTakesContinuations<LineTest>)
      passes = !blank && test.whole_counted(line, size, continuations);
    else
      passes = !blank && test.whole(line, size);
    if (pending && !blank) insert_before(line);
    pending = passes;
    line = lf + 1;
  };
  if constexpr (kTakesContinuations<LineTest>) {
    // The line feeds and continuation bytes of a chunk are found at once.
    GroupBits bits[kChunkGroups];
    std::size_t line_continuations = 0;  // of `line` in the groups before
    for (const char* chunk = line; chunk < stop; chunk += kChunkBytes) {
      const std::size_t groups =
          std::min(kChunkGroups, (static_cast<std::size_t>(stop - chunk) + 63) / 64);
      paths.find_bits(chunk, groups, kContinuations, bits);
      for (std::size_t g = 0; g < groups; ++g) {
        const char* const group = chunk + 64 * g;
        room = len < kBlockSize;
        std::uint64_t continuations = bits[g].continuations;
        for (std::uint64_t feeds = bits[g].feeds; feeds != 0; feeds &= feeds - 1) {
          const int lf = __builtin_ctzll(feeds);
          std::size_t count = line_continuations;
          if (continuations != 0) {
            const std::uint64_t upto = (std::uint64_t{2} << lf) - 1;
            count += BitCount::of(continuations & upto);
            continuations &= ~upto;
          }
          judge(group + lf, count);
          line_continuations = 0;
        }
        if (continuations != 0) line_continuations += BitCount::of(continuations);
      }
    }
  } else if constexpr (kShortByPairs) {
    // While no pair is pending, only the lines that may pass are judged,
    // and those after a line that passes; the others change nothing. A line
    // may pass when it is not blank and its first byte past its white ones
    // (its first byte, unless the pairs are past white) and the three bytes
    // after share a class. The sum of the white bytes and the begins carries
    // from each begin through its white bytes to the first other byte, on
    // into the next group if need be.
    GroupBits bits[kChunkGroups];
    std::uint64_t head_bits[kChunkGroups];
    std::uint64_t begins_next = 1;  // a line begins at the next group's first byte
    bool carry = false;             // white bytes from a begin run on into the next group
    bool open_may = false;          // the line that goes on may pass, by its first bytes
    for (const char* chunk = line; chunk < stop; chunk += kChunkBytes) {
      const std::size_t groups =
          std::min(kChunkGroups, (static_cast<std::size_t>(stop - chunk) + 63) / 64);
      paths.find_bits(chunk, groups, after_white ? kWhite : kFeeds, bits);
      paths.find_heads(chunk, groups, classes, head_bits);
      for (std::size_t g = 0; g < groups; ++g) {
        const char* const group = chunk + 64 * g;
        room = len < kBlockSize;
        const std::uint64_t feeds = bits[g].feeds;
        const std::uint64_t begins = feeds << 1 | begins_next;
        begins_next = feeds >> 63;
        std::uint64_t texts = begins;  // the bytes that tell
        if (after_white) {
          const std::uint64_t through = bits[g].white & ~feeds;
          std::uint64_t sum = 0;
          carry = __builtin_add_overflow(through, begins | std::uint64_t{carry}, &sum);
          texts = sum & ~through;
        }
        const std::uint64_t may = texts & head_bits[g] & ~feeds;
        if (feeds == 0) {
          open_may |= may != 0;
          continue;
        }
        const int last = 63 - __builtin_clzll(feeds);
        const std::uint64_t ended = (std::uint64_t{2} << last) - 1;  // bits of the lines that end
        bool first_may = open_may;  // the first line, by bytes before the group
        std::uint64_t left = may & ended;
        open_may = (may & ~ended) != 0;
        for (std::uint64_t rest = feeds;;) {
          if (!pending && !first_may) {
            // Up to the next line that may pass, the lines change nothing.
            if (left == 0) {
              line = group + last + 1;
              break;
            }
            const std::uint64_t before = rest & ((std::uint64_t{1} << __builtin_ctzll(left)) - 1);
            if (before != 0) {
              const int lf = 63 - __builtin_clzll(before);
              line = group + lf + 1;
              rest &= ~((std::uint64_t{2} << lf) - 1);
            }
          }
          const int lf = __builtin_ctzll(rest);
          judge(group + lf, 0);
          first_may = false;
          left &= ~((std::uint64_t{2} << lf) - 1);
          rest &= rest - 1;
          if (rest == 0) break;
        }
      }
    }
  } else {
    for (const char* group = line; group < stop; group += 64) {
      room = len < kBlockSize;
      std::uint64_t feeds = line_feed_bits(group);
      if (feeds == 0) continue;
      // The first line to end here may have begun in an earlier group.
      judge(group + __builtin_ctzll(feeds), 0);
      for (feeds &= feeds - 1; feeds != 0; feeds &= feeds - 1)
        judge(group + __builtin_ctzll(feeds), 0);
    }
  }
  out.len = len;
  state.pending = pending;
  state.inserted = inserted;
  put_block_bytes(out, run_start, static_cast<std::size_t>(line - run_start));
  return line;
}

// Bit i set where byte i is one of `text`, or one of `through` followed by
// more of them up to one of `text`, within the word: each doubling step
// looks twice as far.
inline std::uint64_t text_ahead(std::uint64_t through, std::uint64_t text) {
  for (int step = 1; step < 64; step *= 2) {
    text |= through & text >> step;
    through &= through >> step;
  }
  return text;
}

// How the loop below tells, of the lines of a group that begin at the bits
// of `begins`, each after a line feed of `feeds`, and end in the group,
// which are not blank: bit b - 1 set where the line that begins at b holds
// a byte that `white` leaves clear. By looking ahead from every begin, as
// text_ahead does.
struct LookAheadFill {
  static std::uint64_t of(std::uint64_t feeds, std::uint64_t white, std::uint64_t begins) {
    return (begins & text_ahead(white & ~feeds, ~white)) >> 1;
  }
};
#if TXTIDY_BUILT_VECTORS >= 32
// The same with BMI2, where the processor does PEXT and PDEP in a few
// cycles. The carry of each begin runs through the white bytes after it and
// lands on its line's first other byte, or on its line feed when it is
// blank, so that every line lands once and in order: PEXT gathers whether
// each landed on text, and PDEP puts that back at the begins.
struct DepositFill {
  [[gnu::target("bmi2")]] static std::uint64_t of(std::uint64_t feeds, std::uint64_t white,
                                                  std::uint64_t begins) {
    const std::uint64_t through = white & ~feeds;
    const std::uint64_t landed = (through + begins) & ~through;
    return _pdep_u64(_pext_u64(~white, landed), begins) >> 1;
  }
};
#endif

// This one, for a block without zero bytes when every line of 63 bytes or
// fewer that is not blank passes, goes a chunk of groups at a time: it finds
// the chunk's bits, judges the lines that end in each group and marks where
// pairs go, then writes what it has judged with the pairs. The first line to
// end in a group may have begun before it and is judged by the program's
// test. The lines after it that end in the group are shorter than 64 bytes
// and are judged from the group's bits, all at once, by the rule: a pair goes
// before each that is not blank and follows one that passes, and each passes
// unless it is blank. A line is not blank when it holds a byte that is not
// white before its line feed, so when it begins with one. It needs none of
// its caller's hints, and is compiled out of line (below): inlined beside
// the loop above, it costs that loop registers. With `kCounts`, the test is
// told the counts of continuation bytes, arithmetic, a few a group; `Fill`
// tells which lines are not blank.
template <bool kCounts, class Fill, class LineTest>
[[gnu::always_inline]] inline const char* separate_short_clean_lines(
    Separation& state, LineTest& test, const SeparationPaths& paths, const char* line,
    const char* const stop, OutStream& out) {
  bool pending = state.pending;
  std::int64_t inserted = state.inserted;
  GroupBits bits[kChunkGroups];
  std::uint64_t pairs[kChunkGroups];
  const char* written = line;  // what lies before is in the output
  bool pair_first = false;     // a pair goes before `written`, in an earlier chunk
  constexpr unsigned kWants = kWhite | (kCounts ? kContinuations : 0u);
  std::size_t line_continuations = 0;  // of `line` in the groups before
  bool line_white = true;              // `line` is all white in the groups before
  for (const char* chunk = line; chunk < stop; chunk += kChunkBytes) {
    const std::size_t groups =
        std::min(kChunkGroups, (static_cast<std::size_t>(stop - chunk) + 63) / 64);
    paths.find_bits(chunk, groups, kWants, bits);
    std::memset(pairs, 0, sizeof pairs);
    for (std::size_t g = 0; g < groups; ++g) {
      const std::uint64_t feeds = bits[g].feeds;
      const std::uint64_t continuations = bits[g].continuations;
      const std::uint64_t white = bits[g].white;
      if (feeds == 0) {
        if (kCounts && continuations != 0) line_continuations += count_bits(continuations);
        line_white &= white == ~std::uint64_t{0};
        continue;
      }
      const char* const group = chunk + 64 * g;
      const int first_lf = __builtin_ctzll(feeds);
      const std::size_t size = static_cast<std::size_t>(group + first_lf - line) + 1;
      // The first line begins at the group's start or before it; its line
      // feed is white too.
      const std::uint64_t upto = (std::uint64_t{2} << first_lf) - 1;
      const bool blank = line_white & ((white & upto) == upto);
      if (const bool pair = pending & !blank; line < chunk) {
        pair_first |= pair;
      } else {
        const auto k = static_cast<std::size_t>(line - chunk);
        pairs[k / 64] |= std::uint64_t{pair} << k % 64;
      }
      if constexpr (kCounts) {
        const std::size_t count =
            line_continuations +
            (continuations == 0 ? 0
                                : count_bits(continuations & ((std::uint64_t{2} << first_lf) - 1)));
        pending = !blank && test.whole_counted(line, size, count);
      } else {
        pending = !blank && test.whole(line, size);
      }
      line = group + first_lf + 1;
      const std::uint64_t ends = feeds & (feeds - 1);  // of the lines judged by bits
      const int last_lf = ends == 0 ? first_lf : 63 - __builtin_clzll(ends);
      if constexpr (kCounts)
        line_continuations =
            last_lf == 63 || continuations == 0 ? 0 : count_bits(continuations >> (last_lf + 1));
      const std::uint64_t past = ~std::uint64_t{0} << last_lf << 1;  // the line after the last
      line_white = (white & past) == past;
      if (ends == 0) continue;
      const std::uint64_t begins = (feeds & ~(std::uint64_t{1} << last_lf)) << 1;
      // The borrow of each begin clears the first byte from it on that is
      // text or the line feed: the line feed stays set for a line of text.
      const std::uint64_t text = ~white | feeds;
      const std::uint64_t passing = ((text - begins) & ends) | std::uint64_t{pending} << first_lf;
      // Bit e where the line after the line feed at e is not blank.
      const std::uint64_t filled_after = Fill::of(feeds, white, begins);
      pairs[g] |= (filled_after & passing) << 1;
      pending = (passing >> last_lf & 1) != 0;
      line = group + last_lf + 1;
    }
    if (line > written) {
      if (pair_first) {
        write_crlf(out);
        ++inserted;
        pair_first = false;
      }
      if (written < chunk) {
        put_bytes(out, written, static_cast<std::size_t>(chunk - written));
        written = chunk;
      }
      static_assert(2 * kChunkBytes + 64 <= kOutRoom);
      make_room(out);
      // Every pair marked lies before `line`: they are counted as written.
      const auto in_bytes = static_cast<std::size_t>(line - written);
      const std::size_t out_bytes = paths.write(out.block + out.len, written, line, chunk, pairs);
      out.len += out_bytes;
      inserted += static_cast<std::int64_t>((out_bytes - in_bytes) / 2);
      written = line;
    }
  }
  state.pending = pending;
  state.inserted = inserted;
  return line;
}

template <bool kCounts, class LineTest>
[[gnu::noinline]] const char* separate_short_lines_looking_ahead(Separation& state, LineTest& test,
                                                                 const SeparationPaths& paths,
                                                                 const char* line, const char* stop,
                                                                 OutStream& out) {
  return separate_short_clean_lines<kCounts, LookAheadFill>(state, test, paths, line, stop, out);
}

#if TXTIDY_BUILT_VECTORS >= 32
template <bool kCounts, class LineTest>
[[gnu::target("bmi2"), gnu::noinline]] const char* separate_short_lines_by_deposit(
    Separation& state, LineTest& test, const SeparationPaths& paths, const char* line,
    const char* stop, OutStream& out) {
  return separate_short_clean_lines<kCounts, DepositFill>(state, test, paths, line, stop, out);
}
#endif

// The loop of short lines that the run's paths take.
template <bool kCounts, class LineTest>
inline const char* separate_short_clean_block(Separation& state, LineTest& test,
                                              const SeparationPaths& paths, const char* line,
                                              const char* stop, OutStream& out) {
#if TXTIDY_BUILT_VECTORS >= 32
  if (paths.deposit)
    return separate_short_lines_by_deposit<kCounts>(state, test, paths, line, stop, out);
#endif
  return separate_short_lines_looking_ahead<kCounts>(state, test, paths, line, stop, out);
}

// This one, for a block without zero bytes, judges only the lines that may
// pass and those after a line that passed; the runs of lines between them
// change nothing.
template <class LineTest>
[[gnu::always_inline]] inline const char* separate_lines_that_may_pass(
    Separation& state, LineTest& test, const StartBytes& starts, const SeparationPaths& paths,
    const char* line, const char* const stop, OutStream& out) {
  const char* run_start = line;
  for (;;) {
    if (!state.pending && !(may_start(starts, *line) && may_begin_past_first(starts, line))) {
      const char* next = paths.find_start(starts, line, stop);
      if (next >= stop) {
        // The rest changes nothing; only a line that goes on is left.
        if (const char* lf = find_last_byte(line, '\n', static_cast<std::size_t>(stop - line)))
          line = lf + 1;
        break;
      }
      line = next;
    }
    // Most lines end within 64 bytes; the slack past the block holds no
    // line feed.
    const char* lf = nullptr;
    if (std::uint64_t feeds = line_feed_bits(line); feeds != 0)
      lf = line + __builtin_ctzll(feeds);
    else
      lf = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(stop - line)));
    if (lf == nullptr || lf >= stop) break;
    const std::size_t size = static_cast<std::size_t>(lf - line) + 1;
    const bool blank = is_white(*line) && white_prefix(line, size) == size;
    const bool separate = state.pending && !blank;
    state.pending = !blank && test.whole(line, size);
    if (separate) {
      ++state.inserted;
      put_block_bytes(out, run_start, static_cast<std::size_t>(line - run_start));
      write_crlf(out);
      run_start = line;
    }
    line += size;
  }
  put_block_bytes(out, run_start, static_cast<std::size_t>(line - run_start));
  return line;
}

// The line that begins at in.pos and goes on past the block's end, judged as
// it streams through, block after block, whatever its length. The first byte
// that is not white, or a zero byte before any, tells whether it is blank;
// only while a pair is pending and that is not told yet are its bytes, all
// white, held back, since the pair would go before them.
template <class LineTest>
[[gnu::noinline]] void separate_streamed_line(Separation& state, LineTest& test, InStream& in,
                                              OutStream& out) {
  test.begin();
  bool blank = true;
  bool judged_all = false;  // a zero byte ended what is judged
  bool holding = state.pending;
  HeldWhite held;
  for (;;) {
    const char* from = in.block + in.pos;
    const std::size_t available = in.end - in.pos;
    const void* lf = std::memchr(from, '\n', available);
    const std::size_t take = lf != nullptr
                                 ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1
                                 : available;
    if (!judged_all) {
      const void* zero = std::memchr(from, '\0', take);
      const std::size_t judged =
          zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - from) : take;
      judged_all = zero != nullptr;
      if (blank) blank = is_blank(from, judged);
      test.take(from, judged);
    }
    if (holding && (!blank || judged_all)) {
      if (!blank) {
        ++state.inserted;
        write_crlf(out);
      }
      put_held(out, held);
      holding = false;
    }
    if (holding)
      hold(out, held, from, take);
    else
      put_bytes(out, from, take);
    in.pos += take;
    if (lf != nullptr || !refill(in)) break;
  }
  if (holding) put_held(out, held);
  state.pending = !blank && test.passes();
}

// Whether block[line, stop) holds bytes above 127, as far as its first 4 KiB
// tell.
inline bool has_high_bytes(const char* line, const char* stop) {
  std::uint64_t high = 0;
  for (const char* p = line; p < line + kChunkBytes && p < stop; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    high |= word;
  }
  return (high & 0x8080808080808080) != 0;
}

// The same for short lines told by the hints' pairs, out of line, so that the
// loop for longer lines keeps its registers.
template <class LineTest>
[[gnu::noinline]] const char* separate_short_lines_by_pairs(
    Separation& state, LineTest& test, const LineHints& hints, const HeadClasses& classes,
    const SeparationPaths& paths, const char* line, const char* stop, OutStream& out) {
  return separate_clean_lines<ArithmeticBitCount, true>(state, test, hints, classes, paths, line,
                                                        stop, out);
}

// The loops of a block without zero bytes that judge every line.
template <class BitCount, class LineTest>
[[gnu::always_inline]] inline const char* separate_clean_block(
    Separation& state, LineTest& test, const LineHints& hints, const HeadClasses& classes,
    const SeparationPaths& paths, const char* line, const char* stop, OutStream& out) {
  if (hints.passes_within >= 63 && has_short_lines(line, stop)) {
    // Continuation bytes are counted where the first 4 KiB hold bytes above
    // 127; `whole` tells the others.
    if constexpr (kTakesContinuations<LineTest>)
      if (has_high_bytes(line, stop))
        return separate_short_clean_block<true>(state, test, paths, line, stop, out);
    return separate_short_clean_block<false>(state, test, paths, line, stop, out);
  }
  if constexpr (!kTakesContinuations<LineTest>)
    if (hints.pairs != nullptr && has_short_lines(line, stop))
      return separate_short_lines_by_pairs(state, test, hints, classes, paths, line, stop, out);
  return separate_clean_lines<BitCount, false>(state, test, hints, classes, paths, line, stop, out);
}

#if TXTIDY_BUILT_VECTORS >= 32
// The same compiled for POPCNT, which every processor with AVX2 has, for
// the blocks whose lines are told their continuation bytes; nothing else is
// compiled for it. Only blocks of text other than ASCII come here: out of
// line, the loops know less of their caller's test and hints.
template <class LineTest>
[[gnu::target("popcnt"), gnu::noinline]] const char* separate_clean_block_with_popcnt(
    Separation& state, LineTest& test, const LineHints& hints, const HeadClasses& classes,
    const SeparationPaths& paths, const char* line, const char* stop, OutStream& out) {
  return separate_clean_block<ProcessorBitCount>(state, test, hints, classes, paths, line, stop,
                                                 out);
}
#endif

// The programs' loop. `starts` and `hints` may tell which lines cannot pass,
// or must. Returns the number of CR LF pairs inserted. The loops of a block
// are inlined into the program's caller, so that its test and its start
// bytes are compiled in, all but that of short lines; their vector paths
// are those of `width`, for the run, which the processor must have. A test
// that is told continuation bytes has them counted with POPCNT on the
// 32-byte paths, in blocks of longer lines that hold any.
template <class LineTest>
[[gnu::always_inline]] inline std::int64_t separate_lines(Run& run, LineTest& test,
                                                          const StartBytes& starts = {},
                                                          const LineHints& hints = {},
                                                          VectorWidth width = vector_width()) {
  const SeparationPaths paths = separation_paths(width);
  const HeadClasses classes = hints.pairs != nullptr
                                  ? head_classes(hints.pairs, hints.heads, hints.head_count)
                                  : HeadClasses{};
  [[maybe_unused]] const bool popcnt = kTakesContinuations<LineTest> && width == VectorWidth::k32;
  Separation state;
  InStream& in = run.in;
  while (in.pos < in.end || refill(in)) {
    const char* line = in.block + in.pos;
    const char* const stop = in.block + in.end;
    // Zero bytes are rare in text: one look per block spares a look per line.
    if (std::memchr(line, '\0', static_cast<std::size_t>(stop - line)) != nullptr)
      line = separate_whole_lines<true>(state, test, line, stop, run.out);
    else if (!starts.any)
      line = separate_lines_that_may_pass(state, test, starts, paths, line, stop, run.out);
#if TXTIDY_BUILT_VECTORS >= 32
    else if (popcnt && has_high_bytes(line, stop))
      line =
          separate_clean_block_with_popcnt(state, test, hints, classes, paths, line, stop, run.out);
#endif
    else
      line = separate_clean_block<ArithmeticBitCount>(state, test, hints, classes, paths, line,
                                                      stop, run.out);
    in.pos = static_cast<std::size_t>(line - in.block);
    if (in.pos < in.end) separate_streamed_line(state, test, in, run.out);
  }
  return state.inserted;
}
