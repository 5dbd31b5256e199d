// The strategy for lines that begin short of a column: when every line that
// passes begins with a run of one byte (LineHints::lead_byte and
// lead_count), a line without it changes nothing while no pair is pending,
// so the loop passes over the runs of such lines to the next line that
// begins with the run, found by the vector paths, and judges only that line
// and those after a line that passes. A line passed over changes nothing
// whatever zero bytes it holds, since cut at its first one it begins with
// the run no more than whole; so only the bytes of the lines judged are
// looked at for them, and the loop stops at the first such line that may
// hold one, which is then judged as separate_whole_lines judges it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "frame/block_lines.h"
#include "frame/line_hints.h"
#include "frame/platform.h"
#include "frame/separate_groups.h"

// Whether the line at `line` begins with the hints' run: its first
// `lead_count` bytes, read as one word, reaching into the block's slack at
// most.
inline bool begins_with_lead(const LineHints& hints, const char* line) {
  std::uint64_t word;
  std::memcpy(&word, line, 8);
  const std::uint64_t wanted = 0x0101010101010101 * hints.lead_byte;
  const std::uint64_t all = ~std::uint64_t{0}, bits = 8 * static_cast<unsigned>(hints.lead_count);
  std::uint64_t first = all;  // the word's bits of the first `lead_count` bytes
  if (bits < 64)
    first = std::endian::native == std::endian::little ? ~(all << bits) : ~(all >> bits);
  return ((word ^ wanted) & first) == 0;
}

// Whether the n bytes at `text` hold a zero byte: 64 of them eight at a time,
// with no branch on where it lies. A word's byte is zero where subtracting
// one from it borrows into a clear top bit.
inline bool holds_zero_byte(const char* text, std::size_t n) {
  if (n < 64) return std::memchr(text, '\0', n) != nullptr;
  constexpr std::uint64_t kOnes = 0x0101010101010101, kTops = 0x8080808080808080;
  std::uint64_t any = 0;
  for (int i = 0; i < 64; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    any |= (word - kOnes) & ~word;
  }
  return (any & kTops) != 0;
}

// Returns where the first line not judged begins; `met_zero` tells that it
// may hold a zero byte, and it and the rest of the block are left to
// separate_whole_lines.
template <bool kCheck, class LineTest>
[[gnu::always_inline]] inline const char* separate_past_lines_short_of_column(
    Separation& state, const LineTest& test, const LineHints& hints, const SeparationPaths& paths,
    const char* line, const char* const stop, OutStream& out, bool& met_zero) {
  BlockLines lines(state, line, out);
  // The line feeds of the 64 bytes from `window` on, which may reach into
  // the block's slack: runs of lines that are all judged, as in indented
  // blocks of short lines, find their line feeds there, not by a call each.
  // The window begins at a line to judge, and the loop stops there when the
  // window's bytes of the block hold a zero byte.
  const char* window = line;
  std::uint64_t feeds = 0;
  met_zero = false;
  for (;;) {
    if (!lines.pending && !begins_with_lead(hints, lines.line)) {
      LeadWindow found;
      const char* next =
          paths.find_lead(hints.lead_byte, hints.lead_count, lines.line, stop, found);
      const char* to = next;
      if (next >= stop) {
        // The rest changes nothing; only a line that goes on is left.
        const char* lf =
            find_last_byte(lines.line, '\n', static_cast<std::size_t>(stop - lines.line));
        to = lf != nullptr ? lf + 1 : lines.line;
      }
      if constexpr (kCheck) check_passed_over("lines short of a column", test, lines.line, to);
      lines.pass_over(to);
      if (next >= stop) break;
      window = next;
      feeds = found.feeds;
      met_zero = found.zero;
      if (met_zero) break;
    }
    auto at = static_cast<std::size_t>(lines.line - window);
    if (at >= 64 || feeds >> at == 0) {
      GroupBits bits;
      paths.find_bits(lines.line, 1, kFeeds, &bits);
      window = lines.line;
      feeds = bits.feeds;
      at = 0;
      const auto left = static_cast<std::size_t>(stop - window);
      met_zero = holds_zero_byte(window, left < 64 ? left : 64);
      if (met_zero) break;
    }
    const char* lf;
    if (feeds >> at != 0) {
      lf = window + at + __builtin_ctzll(feeds >> at);
    } else {
      const char* const past = window + 64;
      lf = past >= stop ? nullptr
                        : static_cast<const char*>(
                              std::memchr(past, '\n', static_cast<std::size_t>(stop - past)));
      if (lf == nullptr) break;
      met_zero = std::memchr(past, '\0', static_cast<std::size_t>(lf - past)) != nullptr;
      if (met_zero) break;
    }
    lines.start_group();
    lines.judge(test, lf, kUncounted);
  }
  return lines.finish(state);
}
