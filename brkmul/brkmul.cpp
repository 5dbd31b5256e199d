#include "brkmul/brkmul.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr NumberRule kEols{0, 10, 1, "Number of EOLs must be %d - %d\n"};

constexpr UsageLine kUsage[] = {
    {"Usage:  Brkmul [infile] [-Lx] [-P] [outfile]\n"},
    {"   where x is the number of End of line markers (EOLs) to replace\n"},
    {"   each EOL found: minimum=%d, maximum=%d, default=%d\n\n", kEols.low, kEols.high,
     kEols.fallback},
    {"  -L0 removes all EOLs\n"},
    {"  -L1 leaves the same number of EOLs (but will fix incorrect EOLs)\n"},
    {"  -L2 doubles each EOL found\n"},
    {"  -P indicates that piping of input and output is allowed.\n"},
    {"\n"},
};

// The first `byte` in [from, stop), or stop.
const char* find(const char* from, const char* stop, char byte) {
  const void* found = std::memchr(from, byte, static_cast<std::size_t>(stop - from));
  return found != nullptr ? static_cast<const char*>(found) : stop;
}

}  // namespace

const Program kBrkmul{
    .banner = "\nBrkmul v1.0\n\n",
    .extension = ".eol",
    .usage = kUsage,
    .status = {.out_of_range = kBadArguments,
               .bad_letter = kBadArguments,
               .third_name = kBadArguments,
               .no_input_name = kBadArguments,
               .no_output_name_memory = kBadArguments,
               .input_fails = kNoInput,
               .output_fails = kNoOutput},
    .input_echo = "Input file  = %s\n",
    .output_echo = "Output file = %s\n",
    .cannot_open_input = "Cannot open input file: %s\n",
    .cannot_open_output = "Cannot open output file: %s\n",
    .usage_before_cannot_open_output = true,
    .quiet_hides_open_failures = false,
    .line_buffers = 0,
    .write_failures_go_on = false,
};

std::array<Switch, 3> brkmul_switches(BrkmulSettings& settings) {
  return {
      number_switch('l', settings.eols, kEols),
      flag_switch('p', settings.frame.pipe),
      flag_switch('q', settings.frame.quiet),
  };
}

void print_brkmul_echo(const BrkmulSettings& settings) {
  std::printf("Number of EOLs = %d\n", settings.eols);
}

void rewrite_line_ends(InStream& in, OutStream& out, int eols) {
  static constexpr char kPairs[] = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  const std::size_t pairs_size = 2 * static_cast<std::size_t>(eols);
  bool after_cr = false;
  while (in.pos < in.end || refill(in)) {
    const char* p = in.block + in.pos;
    const char* const stop = in.block + in.end;
    in.pos = in.end;
    if (after_cr && *p == '\n') ++p;  // completes the CR that ended the last block
    after_cr = false;

    // The next CR and the next LF are looked for separately, each again only
    // once the scan has passed it, so every byte is searched once per kind.
    const char* next_cr = find(p, stop, '\r');
    const char* next_lf = find(p, stop, '\n');
    for (;;) {
      const char* eol = next_cr < next_lf ? next_cr : next_lf;
      put_bytes(out, p, static_cast<std::size_t>(eol - p));
      if (eol == stop) break;
      put_bytes(out, kPairs, pairs_size);
      p = eol + 1;
      if (*eol == '\r') {
        if (p == stop) {
          after_cr = true;
          break;
        }
        if (*p == '\n') ++p;
        next_cr = find(p, stop, '\r');
      }
      if (next_lf < p) next_lf = find(p, stop, '\n');
    }
  }
}
