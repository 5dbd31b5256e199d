// The loop of lines where few may pass: while no pair is pending a line that
// cannot pass changes nothing, so the loop goes on to the next line that may
// (found by the strategy's finder, for whole groups at once) and judges only
// that line and those after a line that passes. A line passed over changes
// nothing whatever zero bytes it holds, since cut at its first one it may
// pass no more than whole; so only the lines judged are looked at for them,
// and the loop stops at the first such line that may hold one, which is then
// judged as separate_whole_lines judges it. Margap (short_of_column.h) and
// cuegap (first_bytes.h) go through it with finders of their own.
#pragma once

#include <cstdint>
#include <cstring>

#include "frame/block_lines.h"
#include "frame/line_hints.h"
#include "frame/separate_groups.h"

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

// The line feeds of the 64 bytes from `at` on, which may reach into the
// block's slack, and whether those of the block hold a zero byte. A finder
// that found its line from such loads may hand them over; the loop finds
// them itself for a line past them.
struct PastWindow {
  const char* at;
  std::uint64_t feeds = 0;
  bool zero = false;
};

// `find(line, stop, window)` returns the first line from `line` on that may
// pass, `line` itself if it may, or `stop` for none; it may set `window` to
// the 64 bytes from the line it returns, telling a zero byte there.
// FindNext::kName names the hint for the checked builds. Lines are judged
// told `told`. Returns where the first line not judged begins; `met_zero`
// tells that it may hold a zero byte, and it and the rest of the block are
// left to separate_whole_lines.
template <bool kCheck, class LineTest, class FindNext>
[[gnu::always_inline]] inline const char* separate_past_lines(
    Separation& state, const LineTest& test, const SeparationPaths& paths, const FindNext& find,
    std::size_t told, const char* line, const char* const stop, OutStream& out, bool& met_zero) {
  BlockLines lines(state, line, out);
  // Runs of lines that are all judged, as in indented blocks of short lines,
  // find their line feeds in the window, not by a call each. The window
  // begins at a line to judge, and the loop stops there when the window's
  // bytes of the block hold a zero byte.
  PastWindow window{line};
  met_zero = false;
  for (;;) {
    if (!lines.pending) {
      const char* next = find(lines.line, stop, window);
      const char* to = next;
      if (next >= stop) {
        // The rest changes nothing; only a line that goes on is left.
        const char* lf =
            find_last_byte(lines.line, '\n', static_cast<std::size_t>(stop - lines.line));
        to = lf != nullptr ? lf + 1 : lines.line;
      }
      if constexpr (kCheck) check_passed_over(FindNext::kName, test, lines.line, to);
      lines.pass_over(to);
      if (next >= stop) break;
      met_zero = window.zero;  // only a finder's window can tell one and not stop
      if (met_zero) break;
    }
    auto at = static_cast<std::size_t>(lines.line - window.at);
    if (at >= 64 || window.feeds >> at == 0) {
      GroupBits bits;
      paths.find_bits(lines.line, 1, kFeeds, &bits);
      window.at = lines.line;
      window.feeds = bits.feeds;
      at = 0;
      const auto left = static_cast<std::size_t>(stop - window.at);
      met_zero = holds_zero_byte(window.at, left < 64 ? left : 64);
      if (met_zero) break;
    }
    const char* lf;
    if (window.feeds >> at != 0) {
      lf = window.at + at + __builtin_ctzll(window.feeds >> at);
    } else {
      const char* const past = window.at + 64;
      lf = past >= stop ? nullptr
                        : static_cast<const char*>(
                              std::memchr(past, '\n', static_cast<std::size_t>(stop - past)));
      if (lf == nullptr) break;
      met_zero = std::memchr(past, '\0', static_cast<std::size_t>(lf - past)) != nullptr;
      if (met_zero) break;
    }
    if constexpr (kCheck) {
      const auto size = static_cast<std::size_t>(lf + 1 - lines.line);
      if (told == kInBlock && white_prefix(lines.line, size) < size)
        check_read_past(test, lines.line, size);
    }
    lines.start_group();
    lines.judge(test, lf, told);
  }
  return lines.finish(state);
}
