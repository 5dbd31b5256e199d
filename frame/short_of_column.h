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
#include "frame/past_lines.h"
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

// The finder of lines that begin with the run: the line itself, or the next
// one found by the vector paths, whose window they hand over.
struct LeadFinder {
  static constexpr const char* kName = "lines short of a column";
  const LineHints& hints;
  const SeparationPaths& paths;

  const char* operator()(const char* line, const char* stop, PastWindow& window) const {
    if (begins_with_lead(hints, line)) return line;
    LeadWindow found;
    const char* next = paths.find_lead(hints.lead_byte, hints.lead_count, line, stop, found);
    if (next < stop) window = {next, found.feeds, found.zero};
    return next;
  }
};

// Returns where the first line not judged begins; `met_zero` tells that it
// may hold a zero byte, and it and the rest of the block are left to
// separate_whole_lines.
template <bool kCheck, class LineTest>
[[gnu::always_inline]] inline const char* separate_past_lines_short_of_column(
    Separation& state, const LineTest& test, const LineHints& hints, const SeparationPaths& paths,
    const char* line, const char* const stop, OutStream& out, bool& met_zero) {
  return separate_past_lines<kCheck>(state, test, paths, LeadFinder{hints, paths}, kUncounted, line,
                                     stop, out, met_zero);
}
