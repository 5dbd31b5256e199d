/*
 * Holds margap's usage text, exit statuses, switches and echo, and starts its transformation. The
 * column that the switches set in MargapSettings comes to separate_indented_lines, which gives the
 * shared separate_lines loop an IndentTest and a hint made from that same column, so the two
 * agree.
 */
#include "margap/margap.h"

#include <algorithm>
#include <cstdio>

#include "frame/console.h"
#include "frame/separate_lines.h"

namespace {

// Margap alone ends with 254 when its input cannot be opened or read.
constexpr auto kMargapNoInput = static_cast<Status>(254);

// The figures come from kMargapColumn, which the c switch also takes, so the text and the rule
// stay in step.
constexpr UsageLine kUsage[] = {
    {"Usage:  MARGAP infile [-Cx] [-P] [outfile]\n"},
    {"   where x is the column number text must start before\n"},
    {"   or else a blank line will be inserted after that line.\n\n"},
    {"   Column values: minimum=%d, maximum=%d, default=%d\n\n", kMargapColumn.low,
     kMargapColumn.high, kMargapColumn.fallback},
    {"   -P indicates that piping of input and output is allowed.\n"},
    {"\n"},
};

}  // namespace

const Program kMargap{
    .banner = "\nMargap v1.0\n\n",
    .extension = ".mgp",
    .usage = kUsage,
    .status = {.out_of_range = kBadArguments,
               .bad_letter = kBadArguments,
               .third_name = kBadArguments,
               .no_input_name = kBadArguments,
               .no_output_name_memory = kBadArguments,
               .input_fails = kMargapNoInput,
               .output_fails = kNoOutput},
    .usage_before_cannot_open_output = false,
    .line_buffers = 1,
};

std::array<Switch, 4> margap_switches(MargapSettings& settings) {
  return {
      number_switch('b', settings.frame.buffer_size, kBufferSize),
      number_switch('c', settings.column, kMargapColumn),
      flag_switch('p', settings.frame.pipe),
      flag_switch('q', settings.frame.quiet),
  };
}

void print_margap_echo(const MargapSettings& settings) {
  std::fprintf(console(), "Insert blank line if needed after lines where text\n");
  std::fprintf(console(), "begins past column number %d.\n", settings.column);
}

// Column 3 gives a count of 3; column 12 gives 8 and leaves the other four spaces to IndentTest.
// Column 0 gives 0, since every line then passes.
LineHints indent_hints(int column) {
  return {.lead_byte = ' ', .lead_count = std::min(column, 8)};
}

std::int64_t separate_indented_lines(Run& run, int column, VectorWidth width) {
  IndentTest test{.column = column};
  return separate_lines(run, test, indent_hints(column), width);
}
