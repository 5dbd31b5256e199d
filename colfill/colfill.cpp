/*
 * Expands tabs a block at a time: each filled input block goes whole to the plain rule or to a
 * vector variant, and both append to the same output stream. The running count line works only
 * with the plain rule, so asking for one rules the vectors out. Its text is edited in place, so
 * start_count_line must run before the first tab is counted.
 */
#include "colfill/colfill.h"

#include <algorithm>
#include <cstring>

#include "colfill/expand.h"
#include "frame/console.h"
#include "frame/platform.h"

namespace {

// The limits come from the rule that the -T switch is checked by, so this prints minimum=0,
// maximum=200, default=8 and follows any change there.
constexpr UsageLine kUsage[] = {
    {"Usage: COLFILL infile [outfile] [-Tx] [-P]\n"},
    {"   where x is the desired tab length in characters:\n"},
    {"         minimum=%d, maximum=%d, default=%d\n", kColfillTabSize.low, kColfillTabSize.high,
     kColfillTabSize.fallback},
    {"   -P indicates that piping of input and output is allowed.\n"},
    {"\n"},
};

constexpr std::chrono::milliseconds kFlushInterval{200};

}  // namespace

const Program kColfill{
    .banner = "\nCOLFILL v1.0\n",
    .extension = ".cfl",
    .usage = kUsage,
    .status = {.out_of_range = kFailed,
               .bad_letter = kFailed,
               .third_name = kFailed,
               .no_input_name = kFailed,
               .no_output_name_memory = kFailed,
               .input_fails = kFailed,
               .output_fails = kFailed},
    .input_echo = "input file  = %s\n",
    .output_echo = "output file = %s\n",
    .cannot_open_input = "Cannot open input file %s\n",
    .cannot_open_output = "Cannot open output file %s\n",
    .quiet_hides_open_failures = true,
    .line_buffers = 0,
    .write_failures_go_on = true,
};

std::array<Switch, 3> colfill_switches(ColfillSettings& settings) {
  return {
      flag_switch('p', settings.frame.pipe),
      flag_switch('q', settings.frame.quiet),
      number_switch('t', settings.tab_size, kColfillTabSize),
  };
}

void print_colfill_echo(const ColfillSettings& settings) {
  std::fprintf(console(), "tab size  = %d\n", settings.tab_size);
}

void start_count_line(CountLine& line, std::FILE* console) {
  line.console = console;
  line.count = 0;
  // Without the closing zero byte, which would otherwise be printed.
  std::size_t prefix = sizeof kCountPrefix - 1;
  std::memcpy(line.text, kCountPrefix, prefix);
  std::memcpy(line.text + prefix, "0\r", 2);
  line.length = prefix + 2;
  line.flushed = {};  // long ago: the first check shows the echo and the first counts
}

void count_tab(CountLine& line) {
  ++line.count;
  char* const first = line.text + sizeof kCountPrefix - 1;
  char* const cr = line.text + line.length - 1;
  // The carry runs leftwards from the last digit: 199 has its 9s set to 0 and its 1 raised, giving
  // 200.
  char* digit = cr - 1;
  while (digit >= first && *digit == '9') *digit-- = '0';
  if (digit >= first) {
    ++*digit;
  } else {  // 9...9 became 0...0: one digit more
    *first = '1';
    // From 99, now 10 after the line above, the old '\r' becomes the last 0 and a new '\r'
    // follows: 100.
    cr[0] = '0';
    cr[1] = '\r';
    ++line.length;
  }
  put_console_bytes(line.text, line.length, line.console);
}

bool flush_count_line_now_and_then(CountLine& line) {
  auto t = std::chrono::steady_clock::now();
  // Not yet due counts as success, so false can only mean a failed flush.
  if (t - line.flushed < kFlushInterval) return true;
  line.flushed = t;
  return std::fflush(line.console) == 0;
}

std::int64_t expand_block_plain(const char* p, const char* stop, OutStream& out, std::size_t spaces,
                                CountLine* count_line) {
  std::int64_t tabs = 0;
  for (;;) {
    const void* tab = std::memchr(p, '\t', static_cast<std::size_t>(stop - p));
    const char* run_end = tab != nullptr ? static_cast<const char*>(tab) : stop;
    // The run is empty between adjacent tabs: "a\t\tb" writes a, spaces, nothing, spaces, b and
    // returns 2.
    put_bytes(out, p, static_cast<std::size_t>(run_end - p));
    if (tab == nullptr) return tabs;
    ++tabs;
    if (count_line != nullptr) count_tab(*count_line);
    put_repeated(out, ' ', spaces);
    p = run_end + 1;
  }
}

// Asks for the count, so that the vector paths too return the real number of tabs.
std::int64_t expand_tabs(InStream& in, OutStream& out, int tab_size, CountLine* count_line) {
  return expand_tabs_with(in, out, tab_size, count_line, vector_width(), true);
}

std::int64_t expand_tabs_with(InStream& in, OutStream& out, int tab_size, CountLine* count_line,
                              VectorWidth width, bool count) {
  // Must not be negative, or the cast makes it huge; 0 removes the tabs.
  const std::size_t spaces = static_cast<std::size_t>(tab_size);
  // The count line goes tab by tab, each line before the spaces of its tab
  // are written, as a console shared with the messages of failed writes
  // shows; so a counted run takes the plain rule.
  using ExpandBlock = void (*)(const char* p, const char* stop, OutStream& out, std::size_t spaces);
  // Stays null when no built width matches, which selects the plain rule.
  ExpandBlock fast = nullptr;
  if constexpr (kBuiltVectors >= VectorWidth::k32)
    if (width == VectorWidth::k32) fast = expand_block_32;
  if constexpr (kBuiltVectors >= VectorWidth::k16)
    if (width == VectorWidth::k16) fast = expand_block_16;
  if (count_line != nullptr) fast = nullptr;
  std::int64_t tabs = 0;
  while (in.pos < in.end || refill(in)) {
    const char* p = in.block + in.pos;
    const char* const stop = in.block + in.end;
    // The whole block is taken at once, so the next turn has to refill.
    in.pos = in.end;
    if (fast != nullptr) {
      // The vector paths find no tab one by one; a count asked for is taken
      // over the block apart.
      if (count) tabs += std::count(p, stop, '\t');
      fast(p, stop, out, spaces);
      continue;
    }
    // After the count line is dropped, fast is still null, so later blocks keep coming here and
    // the total stays complete.
    tabs += expand_block_plain(p, stop, out, spaces, count_line);
    // Console text is never worth the data: a console that fails is left.
    if (count_line != nullptr && !flush_count_line_now_and_then(*count_line)) count_line = nullptr;
  }
  return tabs;
}
