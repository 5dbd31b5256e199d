// Colfill: every tab replaced by a fixed number of spaces.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "frame/program.h"
#include "frame/settings.h"
#include "frame/stream.h"
#include "frame/switches.h"
#include "frame/vectors.h"

// The range and default of -T, which txtidy's --tab-size shares.
inline constexpr NumberRule kColfillTabSize{0, 200, 8, "Tab size must be %d - %d\n",
                                            Overflow::kWrap};

struct ColfillSettings {
  Settings frame;
  std::int16_t tab_size = kUnset;  // T: spaces written for each tab
};

extern const Program kColfill;

std::array<Switch, 3> colfill_switches(ColfillSettings& settings);

// "input file  = %s\n", "output file = %s\n" and "tab size  = %d\n".
void print_colfill_echo(const ColfillSettings& settings);

inline constexpr char kCountPrefix[] = "Tabs found and replaced: ";

// The running count line "Tabs found and replaced: %ld\r", printed once per
// tab. Its digits are kept as text and counted up in place, so that a tab
// costs no formatting.
struct CountLine {
  std::FILE* console = nullptr;
  std::int64_t count = 0;
  std::size_t length = 0;  // of text, through the '\r'
  char text[sizeof kCountPrefix + 24] = {};
  std::chrono::steady_clock::time_point flushed = {};  // when the console was last flushed
};

void start_count_line(CountLine& line, std::FILE* console);

// Adds one to the count and prints the line.
void count_tab(CountLine& line);

// Flushes the console when it was last flushed a while ago, so that a count
// in a large console buffer is still seen to move. False when that flush
// failed: the console takes no more text.
bool flush_count_line_now_and_then(CountLine& line);

// Copies the input to the output with every tab replaced by `tab_size`
// spaces. With a count line, each tab is counted on it until the console
// fails. Returns the number of tabs.
std::int64_t expand_tabs(InStream& in, OutStream& out, int tab_size, CountLine* count_line);

// The same with the paths of `width`, which the build and the processor must
// have: at most vector_width(). A counted run takes the plain rule. Returns
// the number of tabs, which the vector paths count only when `count` is
// asked for (0 otherwise).
std::int64_t expand_tabs_with(InStream& in, OutStream& out, int tab_size, CountLine* count_line,
                              VectorWidth width, bool count = false);
