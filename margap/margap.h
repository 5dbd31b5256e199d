// Margap: a blank line after every line whose text begins past a column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/line_hints.h"
#include "frame/program.h"
#include "frame/run.h"
#include "frame/settings.h"
#include "frame/switches.h"
#include "frame/vectors.h"

// The range and default of -C, which txtidy's --column shares.
inline constexpr NumberRule kMargapColumn{0, 1000, 8, "Column number must be %d - %d\n"};

struct MargapSettings {
  Settings frame;
  std::int16_t column = kUnset;  // C: text beginning past it ends a block
};

extern const Program kMargap;

std::array<Switch, 4> margap_switches(MargapSettings& settings);

void print_margap_echo(const MargapSettings& settings);

// The test of a line: at least `column` leading spaces (bytes 32 only), that
// is its first `column` bytes are spaces; inline, eight bytes a step, since
// the separation loop asks it of every line that begins with a space.
inline bool begins_past_column(const char* text, std::size_t length, int column) {
  const auto spaces = static_cast<std::size_t>(column);
  if (length < spaces) return false;
  std::size_t i = 0;
  for (std::uint64_t word; i + 8 <= spaces; i += 8) {
    std::memcpy(&word, text + i, 8);
    if (word != 0x2020202020202020) return false;
  }
  for (; i < spaces; ++i)
    if (text[i] != ' ') return false;
  return true;
}

// Margap's test of a line: at least `column` leading spaces.
struct IndentTest {
  int column = 0;

  std::uint64_t spaces = 0;  // of a line as it streams through
  bool counting = true;      // no other byte seen yet

  bool whole(const char* text, std::size_t length, std::size_t /*continuations*/) const {
    return begins_past_column(text, length, column);
  }
  void begin() {
    spaces = 0;
    counting = true;
  }
  void take(const char* text, std::size_t n) {
    if (!counting) return;
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    spaces += i;
    counting = i == n;
  }
  bool passes() const { return spaces >= static_cast<std::uint64_t>(column); }
};

// What IndentTest tells the separation loop besides: a line that passes
// begins with `column` spaces, of which the loop looks for up to eight.
LineHints indent_hints(int column);

// The transformation: a blank line after every line indented past the column;
// with the vector paths of `width`; returns the number of blank lines put in.
std::int64_t separate_indented_lines(Run& run, int column, VectorWidth width = vector_width());
