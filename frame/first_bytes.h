// The strategy for lines whose first bytes cannot begin a start string:
// when every line that passes begins with a pair of bytes of the hints'
// table (LineHints::first_two), and with one of its heads, a line that
// begins otherwise changes nothing while no pair is pending. The lines
// that may pass are found for whole groups at once, by classes of their
// first four bytes (head_classes), and the runs of lines between them are
// passed over: by a scan for the next such line, or where many may pass
// in blocks of short lines, from the bits of each group. Where many may pass
// in blocks of longer lines, for a test that reads past lines, every line
// is judged and written with no branch on what it holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "frame/block_lines.h"
#include "frame/line_hints.h"
#include "frame/past_lines.h"
#include "frame/platform.h"
#include "frame/separate_groups.h"

// Whether the first two bytes of the line from `line` to its line feed `lf`
// rule it out: true for a blank line too.
inline bool first_two_rule_out(const LineHints& hints, const char* line, const char* lf) {
  if (__builtin_expect(!is_white(*line), 1))
    return !has_first_two(hints.first_two, static_cast<unsigned char>(line[0]),
                          static_cast<unsigned char>(line[1]));
  const std::size_t size = static_cast<std::size_t>(lf - line) + 1;
  const std::size_t white = white_prefix_in_block(line, size);
  const char* text = hints.first_two_after_white ? line + white : line;
  return white == size || !has_first_two(hints.first_two, static_cast<unsigned char>(text[0]),
                                         static_cast<unsigned char>(text[1]));
}

// Whether most lines of block[line, stop) may pass by their first two bytes,
// as far as the lines that begin in its first 4 KiB tell, the first 64 of
// them at most: one in four or more. So many tell as well as more, and
// short lines cost no more to sample than longer ones.
inline bool has_lines_that_may_pass(const LineHints& hints, const char* line, const char* stop) {
  constexpr std::size_t kSampleLines = 64;
  const char* const end =
      static_cast<std::size_t>(stop - line) < kChunkBytes ? stop : line + kChunkBytes;
  std::size_t lines = 0, may = 0;
  for (const char* p = line; p < end && lines < kSampleLines;) {
    const char* lf =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
    if (lf == nullptr) break;
    ++lines;
    may += !first_two_rule_out(hints, p, lf);
    p = lf + 1;
  }
  return may * 4 >= lines && lines > 0;
}

// The loop of longer lines where many may pass, for a test that reads past
// lines, a chunk at a time in two passes over its lines with no branch on
// what a line holds: the test of every line that is not blank, told that it
// lies in a block (of its text past its white bytes alone, for a test that
// judges past them), then each line copied whole where it goes, after a pair
// stored every time. The copies of a chunk that fits before the block is
// full, nearly every chunk, go in one call of the paths' CopyLines, and the
// pairs are counted from the bytes it writes; in the chunk that fills the
// block, a line of up to 128 bytes goes as one copy of 128 bytes, which
// reads into the block's slack at most and stores past the output's length,
// where the next bytes go anyway. The copies come last since their stores
// would hold up the loads of the lines after them. Returns where the first
// line not judged begins; `met_zero` tells that the lines from it on may
// hold a zero byte, and they and the rest of the block are left to
// separate_whole_lines.
template <bool kCheck, class LineTest>
[[gnu::always_inline]] inline const char* separate_lines_that_may_pass(
    Separation& state, const LineTest& test, const LineHints& hints, const SeparationPaths& paths,
    const char* line, const char* const stop, OutStream& out, bool& met_zero) {
  static_assert(2 + 128 <= kOutRoom && 128 <= kBlockSlack);
  const std::size_t past_white = hints.judges_past_white ? SIZE_MAX : 0;  // a mask of the skip
  bool pending = state.pending;
  std::int64_t inserted = state.inserted;
  std::size_t len = out.len;
  std::uint16_t feeds[kChunkBytes + kLineEndsRoom];
  bool pairs[kChunkBytes];
  met_zero = false;
  for (const char* chunk = line; chunk < stop; chunk += kChunkBytes) {
    const std::size_t groups =
        std::min(kChunkGroups, (static_cast<std::size_t>(stop - chunk) + 63) / 64);
    const std::size_t count =
        paths.find_feeds(chunk, groups, static_cast<std::size_t>(stop - chunk), feeds, met_zero);
    if (met_zero) break;
    const std::ptrdiff_t first = line - chunk;  // the first line's begin, before the chunk or at it
    std::ptrdiff_t from = first;
    for (std::size_t i = 0; i < count; ++i) {
      const char* const begin = chunk + from;
      const auto size = static_cast<std::size_t>(feeds[i] + 1 - from);
      if (size == 0) __builtin_unreachable();  // a line holds its line feed
      // The chunks so far hold no zero byte: find_feeds would have told.
      const std::size_t white = white_prefix_without_zeros(begin, size);
      const bool blank = white == size;
      pairs[i] = pending & !blank;  // stored before the walk, which needs the registers
      const std::size_t skip = white & past_white;
      pending = !blank & test.whole(begin + skip, size - skip, kInBlock);
      if constexpr (kCheck)
        if (!blank) check_read_past(test, begin, size, skip);
      from = feeds[i] + 1;
    }
    const auto bytes = static_cast<std::size_t>(from - first);
    // Where the chunk's lines and pairs fit before the block is full, nearly
    // every chunk, they go in one call with no look at the length.
    if (len + bytes + 2 * count < kBlockSize) {
      const std::size_t written =
          paths.copy_lines(out.block + len, chunk, first, feeds, pairs, count);
      len += written;
      inserted += static_cast<std::int64_t>((written - bytes) / 2);
    } else {
      const char* begin = chunk + first;
      for (std::size_t i = 0; i < count; ++i) {
        const auto size = static_cast<std::size_t>(chunk + feeds[i] + 1 - begin);
        if (len >= kBlockSize) {
          out.len = len;
          write_block(out);
          len = out.len;
        }
        __builtin_memcpy(out.block + len, "\r\n", 2);
        len += 2 * std::size_t{pairs[i]};
        inserted += pairs[i];
        if (__builtin_expect(size <= 128, 1)) {
          __builtin_memcpy(out.block + len, begin, 128);
          len += size;
        } else {
          out.len = len;
          put_bytes(out, begin, size);
          len = out.len;
        }
        begin += size;
      }
    }
    line = chunk + from;
  }
  out.len = len;
  state.pending = pending;
  state.inserted = inserted;
  return line;
}

// The finder of lines that may pass by their heads (FindHead), for whole
// groups at once. It takes bytes up to 32 for white, zero bytes too, which
// is right where they lie: a line that it passes over, cut at its first
// zero byte, is blank or begins with no head either.
struct HeadFinder {
  static constexpr const char* kName = "start strings' heads";
  const HeadClasses& classes;
  const LineHints& hints;
  const SeparationPaths& paths;

  const char* operator()(const char* line, const char* stop, PastWindow&) const {
    return paths.find_head(classes, hints.first_two_after_white, line, stop);
  }
};

// The loop of lines where few may pass: while no pair is pending it goes on
// to the next line that may pass by its head, so that the lines between cost
// nothing of their own (past_lines.h). Returns where the first line not
// judged begins; `met_zero` tells that it may hold a zero byte, and it and
// the rest of the block are left to separate_whole_lines.
template <bool kCheck, class LineTest>
[[gnu::always_inline]] inline const char* separate_lines_by_heads(
    Separation& state, const LineTest& test, const LineHints& hints, const HeadClasses& classes,
    const SeparationPaths& paths, const char* line, const char* const stop, OutStream& out,
    bool& met_zero) {
  const std::size_t told = hints.reads_past_line ? kInBlock : kUncounted;
  return separate_past_lines<kCheck>(state, test, paths, HeadFinder{classes, hints, paths}, told,
                                     line, stop, out, met_zero);
}

// The loop of short lines. A line may pass when it is not blank and its
// first byte past its white ones (its first byte, unless the table is past
// white) and the three bytes after share a class. The sum of the white bytes
// and the begins carries from each begin through its white bytes to the first
// other byte, on into the next group if need be. Compiled out of line, so
// that the loop of longer lines keeps its registers.
template <bool kCheck, class LineTest>
[[gnu::noinline]] const char* separate_short_lines_by_first_bytes(
    Separation& state, const LineTest& test, const LineHints& hints, const HeadClasses& classes,
    const SeparationPaths& paths, const char* line, const char* const stop, OutStream& out) {
  BlockLines lines(state, line, out);
  const bool after_white = hints.first_two_after_white;
  const std::size_t told = hints.reads_past_line ? kInBlock : kUncounted;
  GroupBits bits[kChunkGroups];
  std::uint64_t head_bits[kChunkGroups];
  std::uint64_t begins_next = 1;  // a line begins at the next group's first byte
  bool carry = false;             // white bytes from a begin run on into the next group
  bool open_may = false;          // the line that goes on may pass, by its first bytes
  for (const char* chunk = line; chunk < stop; chunk += kChunkBytes) {
    const std::size_t groups =
        std::min(kChunkGroups, (static_cast<std::size_t>(stop - chunk) + 63) / 64);
    paths.find_heads(chunk, groups, after_white ? kWhite : kFeeds, classes, bits, head_bits);
    for (std::size_t g = 0; g < groups; ++g) {
      const char* const group = chunk + 64 * g;
      lines.start_group();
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
        if (!lines.pending && !first_may) {
          // Up to the next line that may pass, the lines change nothing.
          const char* to = group + last + 1;
          if (left != 0) {
            const std::uint64_t before = rest & ((std::uint64_t{1} << __builtin_ctzll(left)) - 1);
            to = before != 0 ? group + (63 - __builtin_clzll(before)) + 1 : lines.line;
            if (before != 0) rest &= ~((std::uint64_t{2} << (63 - __builtin_clzll(before))) - 1);
          }
          if constexpr (kCheck) check_passed_over("start strings' heads", test, lines.line, to);
          lines.pass_over(to);
          if (left == 0) break;
        }
        const int lf = __builtin_ctzll(rest);
        if constexpr (kCheck) {
          const auto size = static_cast<std::size_t>(group + lf + 1 - lines.line);
          if (told == kInBlock && white_prefix(lines.line, size) < size)
            check_read_past(test, lines.line, size);
        }
        lines.judge(test, group + lf, told);
        first_may = false;
        left &= ~((std::uint64_t{2} << lf) - 1);
        rest &= rest - 1;
        if (rest == 0) break;
      }
    }
  }
  return lines.finish(state);
}
