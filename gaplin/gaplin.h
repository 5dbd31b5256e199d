// Gaplin: a blank line after every short line, so that paragraphs whose last
// line is visibly shorter are set apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/blank.h"
#include "frame/line_hints.h"
#include "frame/program.h"
#include "frame/run.h"
#include "frame/settings.h"
#include "frame/switches.h"
#include "frame/vectors.h"
#include "gaplin/utf8.h"

// The ranges and defaults of -L and -S, which txtidy's options share.
inline constexpr NumberRule kGaplinLength{0, 1000, 80, "Line length must be %d - %d\n"};
inline constexpr NumberRule kGaplinPercent{1, 100, 80, "Size (percent) must be %d - %d\n"};

struct GaplinSettings {
  Settings frame;
  std::int16_t percent = kUnset;   // S: a short line is at most S percent of L
  std::int16_t length = kUnset;    // L: the approximate length of a full line
  std::int16_t absolute = kUnset;  // N: when 0 or more, at most N characters is short
  bool count_leading = false;      // W: white bytes at the start of a line count
};

extern const Program kGaplin;

std::array<Switch, 7> gaplin_switches(GaplinSettings& settings);

void print_gaplin_echo(const GaplinSettings& settings);

// The length of a line's text, a string of `length` bytes: less the white
// bytes at its end and, unless leading white counts, at its start; counted in
// characters when that text is valid UTF-8, in bytes otherwise.
std::size_t measured_length(const char* text, std::size_t length, bool count_leading);

// The longest measured length that is short: N when N is 0 or more,
// otherwise S percent of L, rounded down.
std::size_t short_limit(const GaplinSettings& settings);

// Whether a line of measured length m is short: m <= N when N is 0 or more,
// otherwise m <= S percent of L, decided in integers.
bool is_short(std::size_t m, const GaplinSettings& settings);

// The text that trim_both, or trim_trailing alone, would leave of a copy of
// the line, found by reading the line where it lies, so that no line is
// copied.
inline void trim_line_in_place(const char*& text, std::size_t& length, bool count_leading) {
  while (length > 0 && is_white(text[length - 1])) --length;
  if (!count_leading)
    while (length > 0 && is_white(*text)) ++text, --length;
}

// Gaplin's test of a line: its measured length is at most `limit`. The white
// bytes are ASCII, so the text between them is valid UTF-8 exactly when the
// whole line is, and each of them is one character.
struct ShortLineTest {
  std::size_t limit = 0;
  bool count_leading = false;

  // The count of a line as it streams through.
  std::uint64_t bytes = 0;
  std::uint64_t leads = 0;     // bytes that are no UTF-8 continuation byte
  std::uint64_t leading = 0;   // white bytes before the first other byte
  std::uint64_t trailing = 0;  // white bytes after the last other byte so far
  bool in_leading = true;
  bool too_long = false;  // the text so far measures more than the limit, valid or not
  Utf8Check utf8;
  VectorWidth width = VectorWidth::kPlain;  // of its counts and UTF-8 checks

  // Inline, since the separation loop asks it of most lines. Valid or not,
  // a text measures at least its lead bytes and at most its bytes, so most
  // lines are told without the check; ASCII by its bytes. A count of
  // continuation bytes is of a line in an input block: all in what trimming
  // leaves, since white bytes are none.
  bool whole(const char* text, std::size_t length, std::size_t continuations) const {
    if (length <= limit) return true;
    trim_line_in_place(text, length, count_leading);
    if (length <= limit) return true;
    if (continuations != kUncounted)
      return length - continuations <= limit && is_valid_utf8_in_block_with(width, text, length);
    if (is_ascii_with(width, text, length) || count_leads_with(width, text, length) > limit)
      return false;
    return is_valid_utf8_with(width, text, length);
  }
  void begin();
  void take(const char* text, std::size_t n);
  bool passes() const;
};

// The transformation: a blank line after every short line, with the vector
// paths of `width`; returns the number of blank lines put in.
std::int64_t separate_short_lines(Run& run, const GaplinSettings& settings,
                                  VectorWidth width = vector_width());
