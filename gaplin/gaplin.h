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
// bytes at its end and, unless leading white counts, at its start.
std::size_t measured_length(const char* text, std::size_t length, bool count_leading);

// The longest measured length that is short: N when N is 0 or more,
// otherwise S percent of L, rounded down.
std::size_t short_limit(const GaplinSettings& settings);

// Whether a line of measured length m is short: m <= N when N is 0 or more,
// otherwise m <= S percent of L, decided in integers.
bool is_short(std::size_t m, const GaplinSettings& settings);

// The transformation: a blank line after every short line;
// returns the number of blank lines put in.
std::int64_t separate_short_lines(Run& run, const GaplinSettings& settings);
