// Gaplin: a blank line after every short line, so that paragraphs whose last
// line is visibly shorter are set apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/program.h"
#include "frame/run.h"
#include "frame/settings.h"
#include "frame/switches.h"
#include "gaplin/utf8.h"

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

  bool whole(const char* text, std::size_t length) const;
  void begin();
  void take(const char* text, std::size_t n);
  bool passes() const;
};

// The transformation: a blank line after every short line;
// returns the number of blank lines put in.
std::int64_t separate_short_lines(Run& run, const GaplinSettings& settings);
