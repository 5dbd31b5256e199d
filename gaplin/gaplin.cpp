#include "gaplin/gaplin.h"

#include <cstdio>
#include <cstring>

#include "frame/blank.h"
#include "frame/separate.h"

namespace {

constexpr NumberRule kLength{0, 1000, 80, "Line length must be %d - %d\n"};
constexpr NumberRule kPercent{1, 100, 80, "Size (percent) must be %d - %d\n"};
// No range: the low 16 bits of the wrapped 32-bit number, and no message.
constexpr NumberRule kAbsolute{0, 0, kUnset, nullptr, Overflow::kWrap};

constexpr UsageLine kUsage[] = {
    {"Usage:  Gaplin [infile] [-Lv] [-Sx] [-Ny] [-Bz] [-W] [-P] [outfile]\n"},
    {"   where v is the approximate length of each line\n"},
    {"         x is the maximum percentage of v allowed to insert a blank line\n"},
    {"         y replaces v&x combo by stating maximum length of line allowed in\n"},
    {"              characters to insert a blank line\n"},
    {"         z is the maximum size in characters of the lines\n"},
    {"   Length values: minimum=%d, maximum=%d, default=%d\n", kLength.low, kLength.high,
     kLength.fallback},
    {"   Size values: minimum=%d, maximum=%d, default=%d\n", kPercent.low, kPercent.high,
     kPercent.fallback},
    {"   Buffer values: minimum=%d, maximum=%d, default=%d\n\n", kBufferSize.low, kBufferSize.high,
     kBufferSize.fallback},
    {"   -W will count leading white space when determing line length\n"},
    {"   -P indicates that piping of input and output is allowed.\n"},
    {"\n"},
};

}  // namespace

const Program kGaplin{
    .banner = "\nGaplin v1.0\n\n",
    .extension = ".gpn",
    .usage = kUsage,
    .status = {.out_of_range = kBadArguments,
               .bad_letter = kBadArguments,
               .third_name = kBadArguments,
               .no_input_name = kFailed,
               .no_output_name_memory = kBadArguments,
               .input_fails = kNoInput,
               .output_fails = kNoOutput},
    .line_buffers = 2,
};

std::array<Switch, 7> gaplin_switches(GaplinSettings& settings) {
  return {
      number_switch('l', settings.length, kLength),
      number_switch('s', settings.percent, kPercent),
      number_switch('n', settings.absolute, kAbsolute),
      number_switch('b', settings.frame.buffer_size, kBufferSize),
      flag_switch('w', settings.count_leading),
      flag_switch('p', settings.frame.pipe),
      flag_switch('q', settings.frame.quiet),
  };
}

void print_gaplin_echo(const GaplinSettings& settings) {
  std::printf("Insert blank line if needed after lines where text\n");
  std::printf("length is < %d%% of line length which is %d.\n", settings.percent, settings.length);
}

std::size_t measured_length(const char* line, std::size_t length, bool count_leading) {
  // The length that trim_both, or trim_trailing alone, would leave of a copy
  // of the line, found by reading the line where it lies: copying and
  // trimming every line would add about a quarter to the run's time.
  std::size_t end = length;
  while (end > 0 && is_white(line[end - 1])) --end;
  std::size_t start = 0;
  if (!count_leading)
    while (start < end && is_white(line[start])) ++start;
  return end - start;
}

std::size_t short_limit(const GaplinSettings& settings) {
  if (settings.absolute >= 0) return static_cast<std::size_t>(settings.absolute);
  // m <= S * 0.01 * L, exactly: a floating-point threshold misjudges lines of
  // exactly S * L / 100 characters for some pairs, such as S = 29 and L = 100.
  // In integers it is m <= S * L / 100 rounded down.
  return static_cast<std::size_t>(std::int64_t{settings.percent} * settings.length / 100);
}

bool is_short(std::size_t m, const GaplinSettings& settings) {
  return m <= short_limit(settings);
}

std::int64_t separate_short_lines(Run& run, const GaplinSettings& settings) {
  const std::size_t limit = short_limit(settings);
  const bool count_leading = settings.count_leading;
  return separate_lines(run, [limit, count_leading](const char* text, std::size_t length) {
    return measured_length(text, length, count_leading) <= limit;
  });
}
