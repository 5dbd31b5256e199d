// brkmul: every line end rewritten as N CR LF pairs.
#include <csignal>

#include "tests/e2e/case.h"
#include "tests/e2e/frame_rows.h"

namespace {

// Defined before kUsage, which is built from it: objects in one file are constructed in order of
// definition, so swapping them would read an unconstructed string. The echo starts with it too.
const std::string kBanner = "\nBrkmul v1.0\n\n";
const std::string kUsage = kBanner +
                           "Usage:  Brkmul [infile] [-Lx] [-P] [outfile]\n"
                           "   where x is the number of End of line markers (EOLs) to replace\n"
                           "   each EOL found: minimum=0, maximum=10, default=1\n\n"
                           "  -L0 removes all EOLs\n"
                           "  -L1 leaves the same number of EOLs (but will fix incorrect EOLs)\n"
                           "  -L2 doubles each EOL found\n"
                           "  -P indicates that piping of input and output is allowed.\n"
                           "\n";
// Expected alone, with no banner or usage before it. A 32-bit count would turn -L4294967297, which
// is 2^32 + 1, into an accepted 1; its row expects this message instead.
const std::string kRange = "Number of EOLs must be 0 - 10\n";
const std::string kMiB(std::size_t{1} << 20, 'x');

// The default of 1 for eols is the N that brkmul takes when no -L is given. The row for a missing
// input expects these lines before its error message, so they are printed although the run then
// fails.
std::string echo(const std::string& in, const std::string& out, int eols = 1) {
  return kBanner + "Input file  = " + in + "\nOutput file = " + out +
         "\nNumber of EOLs = " + std::to_string(eols) + "\n";
}

std::string pairs(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "\r\n";
  return text;
}

// One line of the rule: the bytes of a named file and, in pipe mode, the same
// bytes as standard input delivers them (no CR, nothing from byte 26 on).
struct Rewrite {
  std::string name;
  // Goes into the -L switch as it stands, so it must be from 0 to 10.
  int eols;
  // Both results come from the same input. With N = 1, "a\n\rb" holds two line ends in a file, an
  // LF and a lone CR, and gives two pairs; through the pipe the CR is gone first, which leaves
  // one.
  std::string in, from_file, from_pipe;
};

// CR LF counts as one line end, a lone CR or LF as one each, so CR CR LF is two. The row with a
// zero byte needs the s suffix to keep its length, and its literals are split before b because
// \xffb would be read as a single hex escape.
const Rewrite kRewrites[] = {
    {"empty input", 1, "", "", ""},
    {"CR LF kept", 1, "a\r\nb", "a\r\nb", "a\r\nb"},
    {"CR LF removed", 0, "a\r\nb", "ab", "ab"},
    {"CR LF doubled", 2, "a\r\nb", "a\r\n\r\nb", "a\r\n\r\nb"},
    {"lone LF", 1, "a\nb", "a\r\nb", "a\r\nb"},
    {"lone CR", 1, "a\rb", "a\r\nb", "ab"},
    {"LF CR is two", 1, "a\n\rb", "a\r\n\r\nb", "a\r\nb"},
    {"CR CR LF is two", 1, "a\r\r\nb", "a\r\n\r\nb", "a\r\nb"},
    {"LF as the first byte", 2, "\nx", "\r\n\r\nx", "\r\n\r\nx"},
    {"CR as the last byte", 1, "x\r", "x\r\n", "x"},
    {"only line ends, removed", 0, "\r\n\n\r", "", ""},
    {"ten pairs", 10, "a\nb", "a" + pairs(10) + "b", "a" + pairs(10) + "b"},
    {"other bytes pass", 1,
     "a\0\x1a\xff"
     "b"s,
     "a\0\x1a\xff"
     "b"s,
     "a\0"s},
    {"mixed ends", 1, "a\r\nb\rc", "a\r\nb\r\nc", "a\r\nbc"},
};

// The rows of the table above, each through a named file and through pipe
// mode, after the rows given.
std::vector<Case> with_rewrites(std::vector<Case> rows) {
  for (const Rewrite& r : kRewrites) {
    std::string level = "-L" + std::to_string(r.eols);
    // With -Q the default empty out of Case demands silence, and out.txt alone shows the result.
    // Designators must follow the order of the members in Case.
    rows.push_back({.name = r.name + ", named file",
                    .args = {"-Q", level, "in.txt", "out.txt"},
                    .files = {{"in.txt", r.in}},
                    .expect = {{"out.txt", r.from_file}}});
    // No -Q is needed here: in pipe mode without an output name, standard output carries only the
    // data.
    rows.push_back(
        {.name = r.name + ", pipe", .args = {"-P", level}, .in = r.in, .out = r.from_pipe});
  }
  return rows;
}

}  // namespace

// Has to stay outside the unnamed namespace to match the declaration in case.h. Each table file
// defines this same function, so two of them cannot be linked into one program.
const std::vector<Case>& cases() {
  // -L without a number means 0, while no -L at all means 1. Arguments take effect from left to
  // right, so -Q silences only complaints about later ones.
  static const std::vector<Case> rows = with_frame_rows(
      with_rewrites({
          // Console, names and switches.
          {.name = "echo lines, default N and the derived name",
           .args = {"in.txt"},
           .files = {{"in.txt", "a\nb\r"}},
           .out = echo("in.txt", "in.eol"),
           .expect = {{"in.eol", "a\r\nb\r\n"}}},
          {.name = "the echo shows N",
           .args = {"/l10", "in.txt", "out.txt"},
           .files = {{"in.txt", ""}},
           .out = echo("in.txt", "out.txt", 10),
           .expect = {{"out.txt", ""}}},
          {.name = "every letter after / in its switch's form is that switch",
           .args = {"/L+2", "/p", "/q", "in.txt", "out.txt"},
           .files = {{"in.txt", "a\nb"}},
           .expect = {{"out.txt", "a\r\n\r\nb"}}},
          {.name = "pipe mode with an input name writes only the data",
           .args = {"-P", "-L2", "in.txt"},
           .files = {{"in.txt", "a\rb"}},
           .out = "a\r\n\r\nb"},
          {.name = "pipe mode with an output name",
           .args = {"-P", "-Q", "", "out.txt"},
           .in = "a\r\nb\n",
           .expect = {{"out.txt", "a\r\nb\r\n"}}},
          {.name = "no arguments", .args = {}, .status = 255, .out = kUsage},
          {.name = "unknown letter", .args = {"-X", "in.txt"}, .status = 255, .out = kUsage},
          {.name = "B is no switch here",
           .args = {"-B2000", "in.txt"},
           .status = 255,
           .out = kUsage},
          {.name = "third name", .args = {"a", "b", "c"}, .status = 255, .out = kUsage},
          {.name = "third name after -Q", .args = {"-Q", "a", "b", "c"}, .status = 255},
          {.name = "N above range", .args = {"-L11", "in.txt"}, .status = 255, .out = kRange},
          {.name = "N below range", .args = {"-L-1", "in.txt"}, .status = 255, .out = kRange},
          {.name = "N far above range does not wrap",
           .args = {"-L4294967297", "in.txt"},
           .status = 255,
           .out = kRange},
          {.name = "-Q before a bad N silences it",
           .args = {"-Q", "-L11", "in.txt"},
           .status = 255},
          {.name = "-Q after a bad N does not",
           .args = {"-L11", "-Q", "in.txt"},
           .status = 255,
           .out = kRange},
          {.name = "-L alone reads 0",
           .args = {"-Q", "-L", "in.txt", "out.txt"},
           .files = {{"in.txt", "a\r\nb\n"}},
           .expect = {{"out.txt", "ab"}}},
          {.name = "-Lx reads 0",
           .args = {"-Q", "-Lx", "in.txt", "out.txt"},
           .files = {{"in.txt", "a\rb"}},
           .expect = {{"out.txt", "ab"}}},
          {.name = "missing input",
           .args = {"nofile"},
           .status = 2,
           .out = echo("nofile", "nofile.eol") + "Cannot open input file: nofile\n",
           .expect = {{"nofile.eol", std::nullopt}}},

          // Failed reads and writes.
      }),
      {.banner = kBanner,
       .usage = kUsage,
       .extension = ".eol",
       .input_fails = 2,
       .console_into_dev_stdout = echo("in.txt", "/dev/stdout"),
       .slash_paths = {"/lf.txt", "/L1x", "/Px", "/Qx"}});
  return rows;
}
