// The strategy for short lines told by their size: when every line that is
// not blank and whose span (LineHints) holds fewer than passes_within bytes
// passes, the loop goes a chunk of groups at a time in blocks of short lines:
// it finds the chunk's bits, judges the lines that end in each group and
// marks where pairs go, then writes what it has judged with the pairs. A
// pair goes before each line that is not blank and follows one that passes,
// and each passes unless it is blank. A line is not blank when it holds a
// byte that is not white before its line feed, so when it begins with one.
// Where passes_within is 63 or more, the first line to end in a group may
// have begun before it and is judged by its size, and by the test only where
// that does not tell; the lines after it that end in the group are shorter
// than 64 bytes and pass from the group's bits, all at once. Below 63, each
// line's span is told from the bits too (separate_short_clean_lines, with
// kNarrow). With LineHints::fails_wider a wider line
// without continuation bytes fails, and the test judges only the others.
// With LineHints::counts_continuations the test is told the count of each
// line's continuation bytes, in this loop and in the loop of longer lines
// below.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "frame/block_lines.h"
#include "frame/line.h"
#include "frame/line_hints.h"
#include "frame/separate_groups.h"
#include "frame/stream.h"

// The shifts that spread a bit up over `count` bits, the bit itself and the
// count - 1 above it, for a count from 0 to 63: each doubles what the bits
// cover, the last only as far as the count, and those left over shift by 0
// and change nothing, so that every spread takes the same steps.
struct SpreadUp {
  std::uint64_t keep = 0;  // all bits, or none for a count of 0
  unsigned shifts[6] = {};

  explicit SpreadUp(std::size_t count) : keep(count == 0 ? 0 : ~std::uint64_t{0}) {
    int k = 0;
    for (std::size_t covered = 1; covered < count; ++k) {
      shifts[k] = static_cast<unsigned>(std::min(covered, count - covered));
      covered += shifts[k];
    }
  }

  std::uint64_t operator()(std::uint64_t bits) const {
    bits &= keep;
    for (unsigned shift : shifts) bits |= bits << shift;
    return bits;
  }
};

// Of the lines that end at the line feeds `ends` of a group, those that pass
// the test, told the count of their continuation bytes with `kCounts`; the
// bit of a line is that of its line feed. The group's first line begins at
// `first`, which may lie groups before it.
template <bool kCheck, bool kCounts, class LineTest>
std::uint64_t passing_by_test(const LineTest& test, const char* group, const char* first,
                              const GroupBits& bits, std::uint64_t ends) {
  std::uint64_t passing = 0;
  for (; ends != 0; ends &= ends - 1) {
    const int lf = __builtin_ctzll(ends);
    const std::uint64_t below = bits.feeds & ((std::uint64_t{1} << lf) - 1);
    const int before = 63 - __builtin_clzll(below | 1);
    const char* const text = below == 0 ? first : group + before + 1;
    const auto bytes = static_cast<std::size_t>(group + lf + 1 - text);
    std::size_t count = kUncounted;
    if constexpr (kCounts) {
      if (below != 0) {
        const std::uint64_t upto = (std::uint64_t{2} << lf) - (std::uint64_t{2} << before);
        count = count_bits(bits.continuations & upto);
      } else {
        count = 0;
        for (std::size_t i = 0; i < bytes; ++i)
          count += (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
      }
      if (kCheck && test.whole(text, bytes, count) != test.whole(text, bytes, kUncounted))
        hint_failed("continuation counts", text, bytes);
    }
    if (test.whole(text, bytes, count)) passing |= std::uint64_t{1} << lf;
  }
  return passing;
}

// In the builds that check hints: of the lines that end at the line feeds of
// a group, the group's first beginning at `first`, those of `filled` are not
// blank, and of those not `tested`, those of `passing` pass the test and the
// others fail.
template <class LineTest>
void check_short_lines(const LineTest& test, const char* group, const char* first,
                       std::uint64_t feeds, std::uint64_t filled, std::uint64_t tested,
                       std::uint64_t passing) {
  const char* text = first;
  for (; feeds != 0; feeds &= feeds - 1) {
    const int lf = __builtin_ctzll(feeds);
    const auto bytes = static_cast<std::size_t>(group + lf + 1 - text);
    const std::uint64_t bit = std::uint64_t{1} << lf;
    if ((filled & bit) == 0) {
      if (white_prefix(text, bytes) != bytes) hint_failed("blank lines", text, bytes);
    } else if ((tested & bit) == 0) {
      if ((passing & bit) != 0)
        check_passes("short lines", test, text, bytes);
      else
        check_cannot_pass("short lines", test, text, bytes);
    }
    text = group + lf + 1;
  }
}

// a + b and the carry in, the carry out left in `carry`; and a - b less the
// borrow in, the borrow out left in `borrow`: a chunk's groups are words of
// one number, low to high, so that a line that runs on over groups is told
// as one that lies in a group. The carry or borrow in is taken into bit 0 of
// b, which the loop below allows: there a carry or a borrow runs on through
// the bytes of one line, so that bit 0 of b, where it is a begin, never
// meets one, and where it is a byte of the line whose line feed the carry
// is bound for, sends the same carry on.
inline std::uint64_t add_carrying(std::uint64_t a, std::uint64_t b, std::uint64_t& carry) {
  const std::uint64_t sum = a + (b | carry);
  carry = sum < a;
  return sum;
}

inline std::uint64_t subtract_borrowing(std::uint64_t a, std::uint64_t b, std::uint64_t& borrow) {
  const std::uint64_t taken = b | borrow;
  borrow = a < taken;
  return a - taken;
}

// Writes what a chunk's loop has judged, block[written, line), with the pairs
// marked in `breaks` and, with `pair_first`, one before `written`, which may
// lie chunks before `chunk`; counts the pairs in `inserted`.
inline void write_judged(const SeparationPaths& paths, const char* chunk, const char*& written,
                         const char* line, bool& pair_first, const std::uint64_t* breaks,
                         std::int64_t& inserted, OutStream& out) {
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
  const std::size_t out_bytes = paths.write(out.block + out.len, written, line, chunk, breaks);
  out.len += out_bytes;
  inserted += static_cast<std::int64_t>((out_bytes - in_bytes) / 2);
  written = line;
}

// The loop of short lines. Its lines are judged from the bits, the chunk's
// groups taken as the words of one number, so that a line that runs on over
// groups is told as one that lies in a group. Where passes_within is 63 or
// more, each line that ends in a group but its first is shorter than 64
// bytes and passes unless it is blank, and the first passes by its size or
// goes to the test. Where it is below 63 (kNarrow, for -S, -N and -L), a
// line's span begins at its first byte that is not white (its first byte
// with spans_from_start), and that byte is spread over passes_within - 1
// bits; a byte that is not white past them carries up to the line feed of a
// wider line, which fails where fails_wider tells it and it holds no
// continuation byte, and goes to the test otherwise. The spread of a line
// that reaches the next group covers its first bits, and a spread that
// reaches past its line feed covers only white bytes of the next line,
// whose own spread begins at its first other byte. The loop needs no hints
// but its own and is compiled out of line (below): inlined beside the loop
// of longer lines, it costs that loop registers. With `kCounts`, the test is
// told the counts of continuation bytes.
template <bool kCheck, bool kCounts, bool kNarrow, class LineTest>
[[gnu::always_inline]] inline const char* separate_short_clean_lines(
    Separation& state, const LineTest& test, std::size_t within, bool from_start, bool fails_wider,
    const SeparationPaths& paths, const char* line, const char* const stop, OutStream& out) {
  bool pending = state.pending;
  std::int64_t inserted = state.inserted;
  GroupBits bits[kChunkGroups];
  std::uint64_t breaks[kChunkGroups];
  std::uint64_t filled[kChunkGroups];
  const std::size_t reach = kNarrow ? within - 1 : 0;  // the bits of a spread
  const SpreadUp spread_up(reach);
  // Bit f of a group, shifted by 1 and this, is bit f + reach - 65 of the
  // next, the last that its spread covers there.
  const unsigned spill_shift = reach == 0 ? 63 : static_cast<unsigned>(64 - reach);
  const char* written = line;  // what lies before is in the output
  bool pair_first = false;     // a pair goes before `written`, in an earlier chunk
  constexpr unsigned kWants = kWhite | (kCounts ? kContinuations : 0u);
  // What each group hands on to the next: whether it begins a line, the
  // carries and the borrow of the sums below, and the bits of it that the
  // spreads of lines before it cover.
  std::uint64_t begin_in = 1;
  std::uint64_t first_carry = 0, filled_borrow = 0, wide_carry = 0, marked_carry = 0;
  std::uint64_t spilled = 0;
  for (const char* chunk = line; chunk < stop; chunk += kChunkBytes) {
    const std::size_t groups =
        std::min(kChunkGroups, (static_cast<std::size_t>(stop - chunk) + 63) / 64);
    paths.find_short_bits(chunk, groups, kWants, bits, filled);
    for (std::size_t g = 0; g < groups; ++g) {
      const std::uint64_t feeds = bits[g].feeds;
      const std::uint64_t white = bits[g].white;
      const char* const group = chunk + 64 * g;
      const std::uint64_t begins = feeds << 1 | begin_in;
      begin_in = feeds >> 63;
      // The borrow of each begin clears the first byte from it on that is
      // text or the line feed: the line feed stays set for a line of text.
      const std::uint64_t filled_ends =
          subtract_borrowing(~white | feeds, begins, filled_borrow) & feeds;
      std::uint64_t wide = 0, undecided = 0;
      if constexpr (kNarrow) {
        // The carry of each begin through the white bytes after it lands on
        // the line's first other byte, or on its line feed.
        const std::uint64_t firsts =
            from_start ? begins & ~feeds
                       : add_carrying(white & ~feeds, begins, first_carry) & ~white;
        const std::uint64_t covered = spread_up(firsts) | spilled;
        // All bits up to the highest of `top`, and none without one, with no
        // branch: where the lines of a group begin is no pattern.
        const std::uint64_t top = firsts >> 1 >> spill_shift;
        spilled = ~std::uint64_t{0} >> __builtin_clzll(top | 1) >> (top == 0);
        wide = add_carrying(~feeds, ~white & ~covered, wide_carry) & feeds;
        undecided = wide;
        if (kCounts && fails_wider)
          undecided &= add_carrying(~feeds, bits[g].continuations, marked_carry) & feeds;
      }
      // A group's word of breaks is set once its lines are judged, so that
      // a later group's first line, which may begin in it, finds it set.
      if (feeds == 0) {
        breaks[g] = 0;
        continue;
      }
      const int first_lf = __builtin_ctzll(feeds);
      const std::uint64_t first_bit = std::uint64_t{1} << first_lf;
      // The pair before the first line to end here, which may have begun
      // groups or chunks before.
      const bool pair = pending & ((filled_ends & first_bit) != 0);
      std::uint64_t passing = filled_ends & ~wide;
      if constexpr (!kNarrow) {
        // Nearly every line of text passes by its size, with its line feed.
        const auto size = static_cast<std::size_t>(group + first_lf + 1 - line);
        if ((filled_ends & first_bit) != 0 && size > within) undecided = first_bit;
        passing &= ~undecided;
      }
      if (undecided != 0)
        passing |= passing_by_test<kCheck, kCounts>(test, group, line, bits[g], undecided);
      if constexpr (kCheck)
        check_short_lines(test, group, line, feeds, filled_ends, undecided, passing);
      const int last_lf = 63 - __builtin_clzll(feeds);
      // Bit e where the line after the line feed at e is not blank.
      breaks[g] = (filled[g] & passing) << 1;
      if (line < chunk) {
        pair_first |= pair;
      } else {
        const auto k = static_cast<std::size_t>(line - chunk);
        breaks[k / 64] |= std::uint64_t{pair} << k % 64;
      }
      pending = (passing >> last_lf & 1) != 0;
      line = group + last_lf + 1;
    }
    if (line > written)
      write_judged(paths, chunk, written, line, pair_first, breaks, inserted, out);
  }
  state.pending = pending;
  state.inserted = inserted;
  return line;
}

template <bool kCheck, bool kCounts, bool kNarrow, class LineTest>
[[gnu::noinline]] const char* separate_short_lines_out_of_line(
    Separation& state, const LineTest& test, std::size_t within, bool from_start, bool fails_wider,
    const SeparationPaths& paths, const char* line, const char* stop, OutStream& out) {
  return separate_short_clean_lines<kCheck, kCounts, kNarrow>(state, test, within, from_start,
                                                              fails_wider, paths, line, stop, out);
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

// Whether block[line, stop) holds bytes above 127, read 4 KiB at a time.
inline bool holds_high_bytes(const char* line, const char* stop) {
  for (const char* from = line; from < stop; from += kChunkBytes) {
    const char* const end = stop - from < std::ptrdiff_t{kChunkBytes} ? stop : from + kChunkBytes;
    std::uint64_t high = 0;
    for (const char* p = from; p < end; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      high |= word;
    }
    if ((high & 0x8080808080808080) != 0) return true;
  }
  return false;
}

// Whether the hints tell that every line without continuation bytes fails:
// none passes by its span, and a wider one fails.
inline bool fails_without_continuations(const LineHints& hints) {
  return hints.passes_within == 1 && hints.fails_wider && hints.counts_continuations;
}

// The lines of block[line, stop), which holds no byte above 127 and so no
// continuation byte, where every line without one fails
// (fails_without_continuations) and no pair is pending: none of them changes
// anything, and they are written as they are. Returns where the first line
// that is not whole begins.
template <bool kCheck, class LineTest>
const char* pass_over_failing_lines(const LineTest& test, const char* line, const char* stop,
                                    OutStream& out) {
  const char* end = stop;
  while (end > line && end[-1] != '\n') --end;
  if constexpr (kCheck) check_passed_over("lines without continuation bytes", test, line, end);
  put_bytes(out, line, static_cast<std::size_t>(end - line));
  return end;
}

// The loop of short lines that the run's paths take. Continuation bytes are
// counted where the first 4 KiB hold bytes above 127, and where lines that
// are not blank may be judged by the test after the rule, which a count
// spares a look at every byte.
template <bool kCheck, class LineTest>
const char* separate_short_lines_by_size(Separation& state, const LineTest& test,
                                         const LineHints& hints, const SeparationPaths& paths,
                                         const char* line, const char* stop, OutStream& out) {
  auto loop = [&](auto counts, auto narrow) {
    return separate_short_lines_out_of_line<kCheck, counts(), narrow()>(
        state, test, hints.passes_within, hints.spans_from_start, hints.fails_wider, paths, line,
        stop, out);
  };
  const bool narrow = hints.passes_within < 63;
  if (hints.counts_continuations && (narrow || has_high_bytes(line, stop)))
    return narrow ? loop(std::true_type{}, std::true_type{})
                  : loop(std::true_type{}, std::false_type{});
  return narrow ? loop(std::false_type{}, std::true_type{})
                : loop(std::false_type{}, std::false_type{});
}

// The loop of longer lines for a test that counts continuation bytes, a
// chunk at a time: its line feeds are found with the count of continuation
// bytes before each (find_ends), and what the hints tell of its lines at
// once (judge_ends), with no branch on a line, since where short and blank
// lines lie is no pattern. The test judges only the lines left untold, and
// the chunk is written in runs between the pairs: a pair goes before each
// line that is not blank and follows one that passes. The bits pass looks
// for zero bytes too: at a chunk that holds one the loop stops, with
// `met_zero`, before its first line not yet judged.
template <bool kCheck, class LineTest>
[[gnu::always_inline]] inline const char* separate_counted_lines(
    Separation& state, const LineTest& test, const LineHints& hints, const SeparationPaths& paths,
    const char* line, const char* const stop, OutStream& out, bool& met_zero) {
  const SpanHints span_hints{hints.passes_within, hints.passes_within > 0 && hints.fails_wider,
                             hints.spans_from_start};
  bool pending = state.pending;
  std::int64_t inserted = state.inserted;
  GroupBits bits[kChunkGroups];
  LineEnd ends[kChunkBytes + kLineEndsRoom];
  LineVerdicts verdicts;
  const char* written = line;  // what lies before is in the output
  // The count of continuation bytes up to `line` from the chunk's start,
  // which wraps where the line began in a chunk before.
  std::size_t before = 0;
  for (const char* chunk = line; chunk < stop; chunk += kChunkBytes) {
    const std::size_t groups =
        std::min(kChunkGroups, (static_cast<std::size_t>(stop - chunk) + 63) / 64);
    if (paths.find_end_bits(chunk, groups, static_cast<std::size_t>(stop - chunk), bits)) {
      met_zero = true;
      break;
    }
    const std::size_t feeds = paths.find_ends(bits, groups, ends);
    if (feeds == 0) {
      before -= ends[0].continuations;
      continue;
    }
    paths.judge_ends(chunk, ends, feeds, line - chunk, before, span_hints, &verdicts);
    // Line i begins at begin_of(i) and holds count_of(i) continuation bytes.
    auto begin_of = [&](std::size_t i) { return i == 0 ? line : chunk + ends[i - 1].feed + 1; };
    auto count_of = [&](std::size_t i) -> std::size_t {
      return ends[i].continuations - (i == 0 ? before : ends[i - 1].continuations);
    };
    const std::size_t words = (feeds + 63) / 64;
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t untold = verdicts.untold[w]; untold != 0; untold &= untold - 1) {
        const std::size_t i = 64 * w + static_cast<std::size_t>(__builtin_ctzll(untold));
        const char* const text = begin_of(i);
        const auto size = static_cast<std::size_t>(chunk + ends[i].feed - text) + 1;
        const std::size_t white = white_prefix_in_block(text, size);
        const bool blank = white == size;
        // A line that ends with text before its line feed, or its CR LF,
        // spans from its first byte that is not white, or from its first
        // byte, up to there, and goes by the hints where they tell.
        const std::size_t bytes = size - 1 - (size > 1 && text[size - 2] == '\r');
        const std::size_t span = bytes - (hints.spans_from_start ? 0 : white);
        const std::size_t count = count_of(i);
        bool passes;
        if (!blank && !is_white(text[bytes - 1]) && span < span_hints.within) {
          passes = true;
          if constexpr (kCheck) check_passes("short lines", test, text, size);
        } else if (!blank && !is_white(text[bytes - 1]) && span_hints.fails_wider &&
                   span - count >= span_hints.within) {
          passes = false;
          if constexpr (kCheck) check_cannot_pass("line spans", test, text, size);
        } else {
          passes = !blank && test.whole(text, size, count);
        }
        verdicts.blank[w] |= std::uint64_t{blank} << i % 64;
        verdicts.passes[w] |= std::uint64_t{passes} << i % 64;
      }
    }
    if constexpr (kCheck) {
      for (std::size_t i = 0; i < feeds; ++i) {
        const char* const text = begin_of(i);
        const auto size = static_cast<std::size_t>(chunk + ends[i].feed - text) + 1;
        const std::uint64_t bit = std::uint64_t{1} << i % 64;
        if ((verdicts.blank[i / 64] & bit) != 0) {
          if (white_prefix(text, size) != size) hint_failed("blank lines", text, size);
          continue;
        }
        if (test.whole(text, size, count_of(i)) != test.whole(text, size, kUncounted))
          hint_failed("continuation counts", text, size);
        if ((verdicts.untold[i / 64] & bit) != 0) continue;
        if ((verdicts.passes[i / 64] & bit) != 0)
          check_passes("short lines", test, text, size);
        else
          check_cannot_pass("line spans", test, text, size);
      }
    }
    const char* const next = chunk + ends[feeds - 1].feed + 1;
    before = ends[feeds - 1].continuations - ends[feeds].continuations;
    // The pairs, bit i before line i, from the lines' verdicts.
    std::uint64_t pairs[kChunkGroups];
    for (std::size_t w = 0; w < words; ++w) {
      pairs[w] = ((verdicts.passes[w] << 1) | std::uint64_t{pending}) & ~verdicts.blank[w];
      pending = (verdicts.passes[w] >> 63) != 0;
    }
    pending = (verdicts.passes[(feeds - 1) / 64] >> (feeds - 1) % 64 & 1) != 0;
    if (feeds % 64 != 0) pairs[words - 1] &= (std::uint64_t{1} << feeds % 64) - 1;
    if (static_cast<std::size_t>(chunk - written) > kChunkBytes) {
      // A line that began chunks before: all but this chunk's bytes go out
      // first.
      if ((pairs[0] & 1) != 0) {
        write_crlf(out);
        ++inserted;
        pairs[0] &= ~std::uint64_t{1};
      }
      put_bytes(out, written, static_cast<std::size_t>(chunk - written));
      written = chunk;
    }
    // Two chunks of bytes at most, all but the first line's in this chunk, a
    // pair before the first line and before each other that is not blank,
    // two bytes or more, and what the copies store past the end.
    static_assert(3 * kChunkBytes + 2 + 64 <= kOutRoom && 64 <= kBlockSlack);
    make_room(out);
    const std::size_t in_bytes = static_cast<std::size_t>(next - written);
    const std::size_t out_bytes =
        paths.write_pairs(out.block + out.len, written, chunk, ends, feeds, pairs);
    out.len += out_bytes;
    inserted += static_cast<std::int64_t>((out_bytes - in_bytes) / 2);
    written = line = next;
  }
  state.pending = pending;
  state.inserted = inserted;
  return line;
}
