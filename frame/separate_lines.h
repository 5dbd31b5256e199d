// The separation loop the programs run. It assumes what the plain loop of
// separate.h spells out and stays equal to it thus: a line that lies whole
// in an input block is judged where it lies, by the program's test of a
// whole line; a line that goes on past a block's end is judged as it
// streams through, by the same test fed in stretches; and the output is the
// input bytes with a pair before each line that the rule puts one before.
// The core is this file: separate_lines, the loop of every line and the
// streamed line. What the program's hints (line_hints.h) tell of its test
// lets a strategy leave the test out for some lines, one file each:
//   short_of_column.h  lines that begin short of a column cannot pass;
//   first_bytes.h      lines whose first bytes begin no start string cannot;
//   short_by_size.h    short lines pass, told by their size, and lines of
//                      many marks fail.
// The bits of a chunk, the scan for the next line that may pass, the line
// feeds of longer lines and the hints' verdicts on them, and the copy with
// pairs come from the vector paths of separate_groups.h, which have their
// plain rules beside them. The unit tests and the fuzz targets
// hold the loop to separate_lines_plainly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frame/blank.h"
#include "frame/block_lines.h"
#include "frame/first_bytes.h"
#include "frame/held_white.h"
#include "frame/line.h"
#include "frame/line_hints.h"
#include "frame/past_lines.h"
#include "frame/run.h"
#include "frame/separate.h"
#include "frame/separate_groups.h"
#include "frame/short_by_size.h"
#include "frame/short_of_column.h"
#include "frame/vectors.h"

// The lines of a block that holds zero bytes and lie there whole, each
// judged up to its first zero byte. Returns where the first line that is
// not whole begins.
template <class LineTest>
const char* separate_whole_lines(Separation& state, const LineTest& test, const char* line,
                                 const char* const stop, OutStream& out) {
  const char* run_start = line;
  auto whole = [&test](const char* text, std::size_t length) {
    return test.whole(text, length, kUncounted);
  };
  while (const void* found = std::memchr(line, '\n', static_cast<std::size_t>(stop - line))) {
    const char* const lf = static_cast<const char*>(found);
    const std::size_t size = static_cast<std::size_t>(lf - line) + 1;
    if (separates(state, whole, line, strnlen(line, size))) {
      put_block_bytes(out, run_start, static_cast<std::size_t>(line - run_start));
      write_crlf(out);
      run_start = line;
    }
    line = lf + 1;
  }
  put_block_bytes(out, run_start, static_cast<std::size_t>(line - run_start));
  return line;
}

// Rules no line out.
struct NoneRuledOut {
  static constexpr const char* kName = "";
  bool operator()(const char*, const char*) const { return false; }
};

// The loop of every line of a block without zero bytes, the line feeds of
// a chunk found at once. While no pair is pending, a line that `rule_out`
// rules out changes nothing and is passed over.
template <bool kCheck, class LineTest, class RuleOut>
[[gnu::always_inline]] inline const char* separate_clean_lines(
    Separation& state, const LineTest& test, RuleOut rule_out, const SeparationPaths& paths,
    const char* line, const char* const stop, OutStream& out) {
  BlockLines lines(state, line, out);
  GroupBits bits[kChunkGroups];
  for (const char* chunk = line; chunk < stop; chunk += kChunkBytes) {
    const std::size_t groups =
        std::min(kChunkGroups, (static_cast<std::size_t>(stop - chunk) + 63) / 64);
    paths.find_bits(chunk, groups, kFeeds, bits);
    for (std::size_t g = 0; g < groups; ++g) {
      const char* const group = chunk + 64 * g;
      lines.start_group();
      for (std::uint64_t feeds = bits[g].feeds; feeds != 0; feeds &= feeds - 1) {
        const char* const lf = group + __builtin_ctzll(feeds);
        if (!lines.pending && rule_out(lines.line, lf)) {
          if constexpr (kCheck) check_passed_over(RuleOut::kName, test, lines.line, lf + 1);
          lines.pass_over(lf + 1);
        } else {
          lines.judge(test, lf, kUncounted);
        }
      }
    }
  }
  return lines.finish(state);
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

// The programs' loop: a block at a time, the lines that lie whole in it by
// the strategy that the hints allow, then the line that goes on past its
// end, if any. Returns the number of CR LF pairs inserted. The loops of a
// block are inlined into the program's caller, so that its test is compiled
// in, all but those of short lines; their vector paths are those of
// `width`, for the run, which the processor must have. With `kCheck` every
// line that a hint decides is judged by the test too (line_hints.h).
template <bool kCheck = kCheckHints, class LineTest>
[[gnu::always_inline]] inline std::int64_t separate_lines(Run& run, LineTest& test,
                                                          const LineHints& hints = {},
                                                          VectorWidth width = vector_width()) {
  const SeparationPaths paths = separation_paths(width);
  const HeadClasses classes = hints.first_two != nullptr
                                  ? head_classes(hints.first_two, hints.heads, hints.head_count)
                                  : HeadClasses{};
  Separation state;
  InStream& in = run.in;
  while (in.pos < in.end || refill(in)) {
    const char* line = in.block + in.pos;
    const char* const stop = in.block + in.end;
    // Zero bytes are rare in text: one look per block spares a look per line;
    // the loops that pass over lines to the next that may pass look only at
    // the lines they judge, and the loops of longer lines look as they find
    // their bits or line feeds.
    bool met_zero = false;
    const bool by_columns = hints.lead_count > 0;
    const bool passing_over = !by_columns && !state.pending && fails_without_continuations(hints) &&
                              !holds_high_bytes(line, stop);
    // Below 63 bytes the loop of short lines pays the test for the lines of
    // text longer than that; it pays off where most lines are white.
    const bool by_short_lines = !by_columns && !passing_over && hints.passes_within > 0 &&
                                has_short_lines(line, stop) &&
                                (hints.passes_within >= 63 || has_white_begins(line, stop));
    if (by_columns) {
      line = separate_past_lines_short_of_column<kCheck>(state, test, hints, paths, line, stop,
                                                         run.out, met_zero);
      if (met_zero) line = separate_whole_lines(state, test, line, stop, run.out);
    } else if (hints.counts_continuations && !passing_over && !by_short_lines) {
      line =
          separate_counted_lines<kCheck>(state, test, hints, paths, line, stop, run.out, met_zero);
      if (met_zero) line = separate_whole_lines(state, test, line, stop, run.out);
    } else if (hints.first_two != nullptr && !passing_over && !by_short_lines &&
               !has_lines_that_may_pass(hints, line, stop)) {
      // Where few lines may pass, short or long, the scan for the next one
      // passes over the rest fastest.
      line = separate_lines_by_heads<kCheck>(state, test, hints, classes, paths, line, stop,
                                             run.out, met_zero);
      if (met_zero) line = separate_whole_lines(state, test, line, stop, run.out);
    } else if (hints.first_two != nullptr && hints.reads_past_line && !passing_over &&
               !by_short_lines && !has_short_lines(line, stop)) {
      line = separate_lines_that_may_pass<kCheck>(state, test, hints, paths, line, stop, run.out,
                                                  met_zero);
      if (met_zero) line = separate_whole_lines(state, test, line, stop, run.out);
    } else if (std::memchr(line, '\0', static_cast<std::size_t>(stop - line)) != nullptr)
      line = separate_whole_lines(state, test, line, stop, run.out);
    else if (passing_over)
      line = pass_over_failing_lines<kCheck>(test, line, stop, run.out);
    else if (by_short_lines)
      line = separate_short_lines_by_size<kCheck>(state, test, hints, paths, line, stop, run.out);
    else if (hints.first_two != nullptr && has_short_lines(line, stop))
      line = separate_short_lines_by_first_bytes<kCheck>(state, test, hints, classes, paths, line,
                                                         stop, run.out);
    else if (hints.first_two != nullptr) {
      line = separate_lines_by_heads<kCheck>(state, test, hints, classes, paths, line, stop,
                                             run.out, met_zero);
      if (met_zero) line = separate_whole_lines(state, test, line, stop, run.out);
    } else
      line = separate_clean_lines<kCheck>(state, test, NoneRuledOut{}, paths, line, stop, run.out);
    in.pos = static_cast<std::size_t>(line - in.block);
    if (in.pos < in.end) separate_streamed_line(state, test, in, run.out);
  }
  return state.inserted;
}
