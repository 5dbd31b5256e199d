/*
 * Gives the shared frame what is particular to this program: usage text, exit statuses, switches
 * and an echo line. main hands the table and the switches to parse_arguments, and the echo and the
 * rewriting then read the settings.
 */
#include "brkmul/brkmul.h"

#include <cstdio>

#include "frame/console.h"

namespace {

// The limits shown come from kBrkmulEols, the rule the -L switch also takes, so the two cannot
// drift apart.
constexpr UsageLine kUsage[] = {
    {"Usage:  Brkmul [infile] [-Lx] [-P] [outfile]\n"},
    {"   where x is the number of End of line markers (EOLs) to replace\n"},
    {"   each EOL found: minimum=%d, maximum=%d, default=%d\n\n", kBrkmulEols.low, kBrkmulEols.high,
     kBrkmulEols.fallback},
    {"  -L0 removes all EOLs\n"},
    {"  -L1 leaves the same number of EOLs (but will fix incorrect EOLs)\n"},
    {"  -L2 doubles each EOL found\n"},
    {"  -P indicates that piping of input and output is allowed.\n"},
    {"\n"},
};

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
    .line_buffers = 0,
};

// Parsing reaches `settings` through these switches, so it must outlive the array.
std::array<Switch, 3> brkmul_switches(BrkmulSettings& settings) {
  return {
      number_switch('l', settings.eols, kBrkmulEols),
      flag_switch('p', settings.frame.pipe),
      flag_switch('q', settings.frame.quiet),
  };
}

// Call it after parse_arguments: `eols` starts as kUnset.
void print_brkmul_echo(const BrkmulSettings& settings) {
  std::fprintf(console(), "Number of EOLs = %d\n", settings.eols);
}
