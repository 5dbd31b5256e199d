// The strategy for lines that begin short of a column: when every line that
// passes begins with a run of one byte (LineHints::lead_byte and
// lead_count), a line without it changes nothing while no pair is pending,
// so the loop passes over the runs of such lines to the next line that
// begins with the run, found by the vector paths, and judges only that line
// and those after a line that passes.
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

template <bool kCheck, class LineTest>
[[gnu::always_inline]] inline const char* separate_past_lines_short_of_column(
    Separation& state, const LineTest& test, const LineHints& hints, const SeparationPaths& paths,
    const char* line, const char* const stop, OutStream& out) {
  BlockLines lines(state, line, out);
  // The line feeds of the 64 bytes from `window` on, which may reach into
  // the block's slack: runs of lines that are all judged, as in indented
  // blocks of short lines, find their line feeds there, not by a call each.
  const char* window = line;
  std::uint64_t feeds = 0;
  for (;;) {
    if (!lines.pending && !begins_with_lead(hints, lines.line)) {
      const char* next = paths.find_lead(hints.lead_byte, hints.lead_count, lines.line, stop);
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
    }
    auto at = static_cast<std::size_t>(lines.line - window);
    if (at >= 64 || feeds >> at == 0) {
      GroupBits bits;
      paths.find_bits(lines.line, 1, kFeeds, &bits);
      window = lines.line;
      feeds = bits.feeds;
      at = 0;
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
    }
    lines.start_group();
    lines.judge(test, lf, kUncounted);
  }
  return lines.finish(state);
}
