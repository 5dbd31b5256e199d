#include "gaplin/gaplin.h"

#include <cstdio>
#include <cstring>

#include "frame/blank.h"
#include "frame/console.h"
#include "frame/separate_lines.h"

namespace {

// No range: the low 16 bits of the wrapped 32-bit number, and no message.
constexpr NumberRule kAbsolute{0, 0, kUnset, nullptr, Overflow::kWrap};

constexpr UsageLine kUsage[] = {
    {"Usage:  Gaplin [infile] [-Lv] [-Sx] [-Ny] [-Bz] [-W] [-P] [outfile]\n"},
    {"   where v is the approximate length of each line\n"},
    {"         x is the maximum percentage of v allowed to insert a blank line\n"},
    {"         y replaces v&x combo by stating maximum length of line allowed in\n"},
    {"              characters to insert a blank line\n"},
    {"         z is the maximum size in characters of the lines\n"},
    {"   Length values: minimum=%d, maximum=%d, default=%d\n", kGaplinLength.low,
     kGaplinLength.high, kGaplinLength.fallback},
    {"   Size values: minimum=%d, maximum=%d, default=%d\n", kGaplinPercent.low,
     kGaplinPercent.high, kGaplinPercent.fallback},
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
      number_switch('l', settings.length, kGaplinLength),
      number_switch('s', settings.percent, kGaplinPercent),
      number_switch('n', settings.absolute, kAbsolute),
      number_switch('b', settings.frame.buffer_size, kBufferSize),
      flag_switch('w', settings.count_leading),
      flag_switch('p', settings.frame.pipe),
      flag_switch('q', settings.frame.quiet),
  };
}

void print_gaplin_echo(const GaplinSettings& settings) {
  std::fprintf(console(), "Insert blank line if needed after lines where text\n");
  std::fprintf(console(), "length is < %d%% of line length which is %d.\n", settings.percent,
               settings.length);
}

// Trimming moves only the local pointer and length: two spaces, `ab` and a space measure 2, or 4
// when leading white counts.
std::size_t measured_length(const char* text, std::size_t length, bool count_leading) {
  trim_line_in_place(text, length, count_leading);
  return text_length(text, length);
}

// Clears the previous line's counts but keeps limit and count_leading, which are set once per run.
void ShortLineTest::begin() {
  bytes = leads = leading = trailing = 0;
  in_leading = true;
  too_long = false;
  utf8 = {};
}

void ShortLineTest::take(const char* text, std::size_t n) {
  if (too_long) return;
  bytes += n;
  leads += count_leads_with(width, text, n);
  check_utf8(utf8, text, n);
  std::size_t last = n;
  while (last > 0 && is_white(text[last - 1])) --last;
  trailing = last == 0 ? trailing + n : n - last;
  if (in_leading) {
    std::size_t first = 0;
    while (first < n && is_white(text[first])) ++first;
    leading += first;
    in_leading = first == n;
  }
  // The text only grows as the line goes on.
  too_long = !in_leading && leads - trailing - (count_leading ? 0 : leading) > limit;
}

// Forty two-byte letters measure 40, but 80 once a byte among them is invalid. A line of white
// alone is counted in both leading and trailing, so subtracting both would wrap below zero.
bool ShortLineTest::passes() const {
  if (too_long) return false;
  if (bytes == trailing) return true;  // white alone measures 0
  std::uint64_t counted = is_valid_utf8(utf8) ? leads : bytes;
  return counted - trailing - (count_leading ? 0 : leading) <= limit;
}

// S = 33 and L = 80 give 2640 / 100, so 26.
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

std::int64_t separate_short_lines(Run& run, const GaplinSettings& settings, VectorWidth width) {
  ShortLineTest test;
  test.limit = short_limit(settings);
  test.count_leading = settings.count_leading;
  test.width = width;
  // A line's text, what trimming leaves, is its span: it measures at most
  // its bytes, and exactly them when it holds no continuation byte, since it
  // is then ASCII or not valid UTF-8.
  return separate_lines(run, test,
                        {.passes_within = test.limit + 1,
                         .spans_from_start = test.count_leading,
                         .fails_wider = true,
                         .counts_continuations = true},
                        width);
}
