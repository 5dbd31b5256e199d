// The strategy for short lines told by their size: when every line that is
// not blank and holds at most LineHints::passes_within bytes passes, the loop
// goes a chunk of groups at a time in blocks of short lines: it finds the
// chunk's bits, judges the lines that end in each group and marks where pairs
// go, then writes what it has judged with the pairs. The first line to end in
// a group may have begun before it and is judged by the program's test. The
// lines after it that end in the group are shorter than 64 bytes and are
// judged from the group's bits, all at once, by the rule: a pair goes before
// each that is not blank and follows one that passes, and each passes unless
// it is blank. A line is not blank when it holds a byte that is not white
// before its line feed, so when it begins with one. Where passes_within is
// below 63, a line of those that is not blank and holds more bytes is judged
// by the test: the rule then goes on the blank lines and the short ones, and
// pays a test only for the others. With LineHints::counts_continuations the
// test is told the count of each line's continuation bytes, in this loop (all
// but the lines the test judges after the rule) and in the loop of longer
// lines below.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frame/block_lines.h"
#include "frame/line.h"
#include "frame/line_hints.h"
#include "frame/separate_groups.h"
#include "frame/stream.h"

// The bits of the bytes that follow a line feed of `feeds` by 1 to `within`
// bytes, `within` from 1 to 62: a line that ends at one of them, begun in the
// group, holds at most `within` bytes.
inline std::uint64_t within_reach(std::uint64_t feeds, std::size_t within) {
  std::uint64_t reach = feeds << 1;
  for (std::size_t covered = 1; covered < within;) {
    const std::size_t shift = std::min(covered, within - covered);
    reach |= reach << shift;
    covered += shift;
  }
  return reach;
}

// Of the lines that end at the line feeds `ends` of a group, none of them its
// first, those that hold more than `within` bytes and fail: with `kCounts`,
// told by LineHints::fails_beyond, `beyond`, where it tells, and otherwise
// by the test, told the count of the line's continuation bytes; the bit of a
// line is that of its line feed.
template <bool kCheck, bool kCounts, class LineTest>
std::uint64_t failing_long_lines(const LineTest& test, std::size_t within, std::size_t beyond,
                                 const char* group, const GroupBits& bits, std::uint64_t ends) {
  std::uint64_t failing = 0;
  for (; ends != 0; ends &= ends - 1) {
    const int lf = __builtin_ctzll(ends);
    const int before = 63 - __builtin_clzll(bits.feeds & ((std::uint64_t{1} << lf) - 1));
    const auto bytes = static_cast<std::size_t>(lf - before);
    if (bytes <= within) continue;
    const char* const text = group + before + 1;
    std::size_t count = kUncounted;
    if constexpr (kCounts) {
      const std::uint64_t upto = (std::uint64_t{2} << lf) - (std::uint64_t{2} << before);
      if (count_bits(~bits.white & ~bits.continuations & upto) > beyond) {
        if constexpr (kCheck) check_cannot_pass("lines beyond their marks", test, text, bytes);
        failing |= std::uint64_t{1} << lf;
        continue;
      }
      count = count_bits(bits.continuations & upto);
      if (kCheck && test.whole(text, bytes, count) != test.whole(text, bytes, kUncounted))
        hint_failed("continuation counts", text, bytes);
    }
    if (!test.whole(text, bytes, count)) failing |= std::uint64_t{1} << lf;
  }
  return failing;
}

// The loop of short lines. It needs no hints but its own and is compiled
// out of line (below): inlined beside the loop of longer lines, it costs
// that loop registers. With `kCounts`, the test is told the counts of
// continuation bytes.
template <bool kCheck, bool kCounts, class LineTest>
[[gnu::always_inline]] inline const char* separate_short_clean_lines(
    Separation& state, const LineTest& test, std::size_t within, std::size_t beyond,
    const SeparationPaths& paths, const char* line, const char* const stop, OutStream& out) {
  bool pending = state.pending;
  std::int64_t inserted = state.inserted;
  GroupBits bits[kChunkGroups];
  std::uint64_t breaks[kChunkGroups];
  std::uint64_t filled[kChunkGroups];
  const char* written = line;  // what lies before is in the output
  bool pair_first = false;     // a pair goes before `written`, in an earlier chunk
  constexpr unsigned kWants = kWhite | (kCounts ? kContinuations : 0u);
  std::size_t line_continuations = 0;  // of `line` in the groups before
  bool line_white = true;              // `line` is all white in the groups before
  for (const char* chunk = line; chunk < stop; chunk += kChunkBytes) {
    const std::size_t groups =
        std::min(kChunkGroups, (static_cast<std::size_t>(stop - chunk) + 63) / 64);
    paths.find_bits(chunk, groups, kWants, bits);
    paths.find_filled(bits, groups, filled);
    std::memset(breaks, 0, sizeof breaks);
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
        breaks[k / 64] |= std::uint64_t{pair} << k % 64;
      }
      if constexpr (kCounts) {
        const std::size_t count =
            line_continuations +
            (continuations == 0 ? 0
                                : count_bits(continuations & ((std::uint64_t{2} << first_lf) - 1)));
        pending = !blank && test.whole(line, size, count);
      } else {
        pending = !blank && test.whole(line, size, kUncounted);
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
      if constexpr (kCheck) {
        const char* from = group + first_lf + 1;
        for (std::uint64_t e = ends; e != 0; e &= e - 1) {
          const char* const lf = group + __builtin_ctzll(e);
          const auto bytes = static_cast<std::size_t>(lf - from) + 1;
          if (bytes <= within && white_prefix(from, bytes) < bytes)
            check_passes("short lines", test, from, bytes);
          from = lf + 1;
        }
      }
      const std::uint64_t begins = (feeds & ~(std::uint64_t{1} << last_lf)) << 1;
      // The borrow of each begin clears the first byte from it on that is
      // text or the line feed: the line feed stays set for a line of text.
      const std::uint64_t text = ~white | feeds;
      const std::uint64_t filled_ends = (text - begins) & ends;  // of the lines not blank
      std::uint64_t passing = filled_ends | std::uint64_t{pending} << first_lf;
      if (within < 63) {
        const std::uint64_t long_ends = filled_ends & ~within_reach(feeds, within);
        if (long_ends != 0)
          passing &=
              ~failing_long_lines<kCheck, kCounts>(test, within, beyond, group, bits[g], long_ends);
      }
      // Bit e where the line after the line feed at e is not blank.
      const std::uint64_t filled_after = filled[g];
      breaks[g] |= (filled_after & passing) << 1;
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
      const std::size_t out_bytes = paths.write(out.block + out.len, written, line, chunk, breaks);
      out.len += out_bytes;
      inserted += static_cast<std::int64_t>((out_bytes - in_bytes) / 2);
      written = line;
    }
  }
  state.pending = pending;
  state.inserted = inserted;
  return line;
}

template <bool kCheck, bool kCounts, class LineTest>
[[gnu::noinline]] const char* separate_short_lines_out_of_line(
    Separation& state, const LineTest& test, std::size_t within, std::size_t beyond,
    const SeparationPaths& paths, const char* line, const char* stop, OutStream& out) {
  return separate_short_clean_lines<kCheck, kCounts>(state, test, within, beyond, paths, line, stop,
                                                     out);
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

// The loop of short lines that the run's paths take. Continuation bytes are
// counted where the first 4 KiB hold bytes above 127, and where lines that
// are not blank may be judged by the test after the rule, which a count
// spares a look at every byte.
template <bool kCheck, class LineTest>
const char* separate_short_lines_by_size(Separation& state, const LineTest& test,
                                         const LineHints& hints, const SeparationPaths& paths,
                                         const char* line, const char* stop, OutStream& out) {
  if (hints.counts_continuations && (hints.passes_within < 63 || has_high_bytes(line, stop)))
    return separate_short_lines_out_of_line<kCheck, true>(
        state, test, hints.passes_within, hints.fails_beyond, paths, line, stop, out);
  return separate_short_lines_out_of_line<kCheck, false>(
      state, test, hints.passes_within, hints.fails_beyond, paths, line, stop, out);
}

// The loop of longer lines for a test that counts continuation bytes: the
// line feeds and continuation bytes of a chunk are found at once, and each
// line is judged by the test, told its count.
template <bool kCheck, class LineTest>
[[gnu::always_inline]] inline const char* separate_counted_lines(
    Separation& state, const LineTest& test, const SeparationPaths& paths, const char* line,
    const char* const stop, OutStream& out) {
  BlockLines lines(state, line, out);
  GroupBits bits[kChunkGroups];
  std::size_t line_continuations = 0;  // of the line in the groups before
  for (const char* chunk = line; chunk < stop; chunk += kChunkBytes) {
    const std::size_t groups =
        std::min(kChunkGroups, (static_cast<std::size_t>(stop - chunk) + 63) / 64);
    paths.find_bits(chunk, groups, kContinuations, bits);
    for (std::size_t g = 0; g < groups; ++g) {
      const char* const group = chunk + 64 * g;
      lines.start_group();
      std::uint64_t continuations = bits[g].continuations;
      for (std::uint64_t feeds = bits[g].feeds; feeds != 0; feeds &= feeds - 1) {
        const int lf = __builtin_ctzll(feeds);
        std::size_t count = line_continuations;
        if (continuations != 0) {
          const std::uint64_t upto = (std::uint64_t{2} << lf) - 1;
          count += count_bits(continuations & upto);
          continuations &= ~upto;
        }
        if constexpr (kCheck) {
          const auto size = static_cast<std::size_t>(group + lf - lines.line) + 1;
          if (white_prefix(lines.line, size) < size &&
              test.whole(lines.line, size, count) != test.whole(lines.line, size, kUncounted))
            hint_failed("continuation counts", lines.line, size);
        }
        lines.judge(test, group + lf, count);
        line_continuations = 0;
      }
      if (continuations != 0) line_continuations += count_bits(continuations);
    }
  }
  return lines.finish(state);
}
