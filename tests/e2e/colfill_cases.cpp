// colfill: every tab replaced by tab-size spaces, with a running count.
#include <csignal>

#include "frame/stream.h"
#include "tests/e2e/case.h"
#include "tests/e2e/frame_rows.h"

namespace {

// Holds the version line itself, so there is no separate banner constant: the echo lines come
// without one. An output that cannot be opened makes colfill print this text first and then its
// error message, unless -Q is given.
const std::string kUsage =
    "\nCOLFILL v1.0\n"
    "Usage: COLFILL infile [outfile] [-Tx] [-P]\n"
    "   where x is the desired tab length in characters:\n"
    "         minimum=0, maximum=200, default=8\n"
    "   -P indicates that piping of input and output is allowed.\n"
    "\n";
// Judged after the number has been cut to 32 bits. -T4294967304 is 2^32 + 8 and passes as 8, while
// -T4294967295 becomes -1 and gets this message, as do -T201 and -T-1.
const std::string kRange = "Tab size must be 0 - 200\n";

// Colfill prints these lines only once both files are open, so rows where opening fails expect
// none of them. The default of 8 is the tab size without -T. Reading standard input leaves the
// input name empty, as in echo("", "out.txt").
std::string echo(const std::string& in, const std::string& out, int tab_size = 8) {
  return "input file  = " + in + "\noutput file = " + out +
         "\ntab size  = " + std::to_string(tab_size) + "\n";
}

// The count lines printed for `tabs` tabs.
std::string counts(int tabs) {
  // Each line ends in CR alone, so a console shows one number changing in place, but the captured
  // output keeps them all. counts(2) is the line for 1, a CR, the line for 2 and a CR; counts(0)
  // is empty, which fits a file without tabs.
  std::string text;
  // Starts at 1 because the line for the first tab already counts it.
  for (int i = 1; i <= tabs; ++i) text += "Tabs found and replaced: " + std::to_string(i) + "\r";
  return text;
}

std::string spaces(std::size_t n) {
  return std::string(n, ' ');
}

// One line of the rule: the bytes of a named file and, in pipe mode, the same
// bytes as standard input delivers them (no CR, nothing from byte 26 on).
struct Expand {
  std::string name;
  int tab_size;
  // The two results differ only where the input holds a CR or a byte 26: "a\r\n\tb" at size 2
  // keeps its CR from a file and loses it from the pipe, giving "a\n  b".
  std::string in, from_file, from_pipe;
};

// The size is a fixed number of spaces, not a distance to the next tab stop. In "abcdefg\th" one
// space would reach column 8, yet all 8 are expected. Size 0 drops the tab. The \xff literals are
// split so that the b after them is not read as a further hex digit.
const Expand kExpands[] = {
    {"empty input", 8, "", "", ""},
    {"eight spaces, not seven", 8, "a\tb", "a" + spaces(8) + "b", "a" + spaces(8) + "b"},
    {"two tabs in a row", 4, "\t\tx", spaces(8) + "x", spaces(8) + "x"},
    {"no columns", 8, "abcdefg\th", "abcdefg" + spaces(8) + "h", "abcdefg" + spaces(8) + "h"},
    {"tab size 0 deletes", 0, "a\tb", "ab", "ab"},
    {"tab size 200", 200, "a\tb", "a" + spaces(200) + "b", "a" + spaces(200) + "b"},
    {"a tab after a line end", 2, "a\r\n\tb", "a\r\n  b", "a\n  b"},
    {"backspace copied", 3, "a\b\tb", "a\b   b", "a\b   b"},
    {"other bytes pass", 8,
     "a\0\x1a\xff"
     "b"s,
     "a\0\x1a\xff"
     "b"s,
     "a\0"s},
    {"tab size 1, CR LF", 1, "a\tb\r\nc", "a b\r\nc", "a b\nc"},
};

// The rows of the table above, each through a named file and through pipe
// mode, after the rows given.
std::vector<Case> with_expands(std::vector<Case> rows) {
  for (const Expand& e : kExpands) {
    std::string size = "-T" + std::to_string(e.tab_size);
    // -Q suppresses both the echo and the count lines, so standard output must stay empty and the
    // result is judged by out.txt.
    rows.push_back({.name = e.name + ", named file",
                    .args = {"-Q", size, "in.txt", "out.txt"},
                    .files = {{"in.txt", e.in}},
                    .expect = {{"out.txt", e.from_file}}});
    // Standard output carries the data here, so no count lines are expected even when the input
    // has tabs. They return as soon as pipe mode is given an output name.
    rows.push_back(
        {.name = e.name + ", pipe", .args = {"-P", size}, .in = e.in, .out = e.from_pipe});
  }
  return rows;
}

// One such line is expected for each block that fails, since colfill goes on after a failed write
// to a file. kLong expands to 2 * kBlockSize + 18 bytes, two full blocks and a rest, hence three
// of these lines.
const std::string kError = "Error writing to /dev/full\n";
// Without tabs it passes through unchanged. At 1,048,576 bytes it is far more than a Linux pipe
// holds by default, so colfill is still writing when the reader leaves after one byte.
const std::string kMiB(std::size_t{1} << 20, 'x');

// A run whose output fills several blocks before its last tab.
const std::string kLong = std::string(2 * kBlockSize + 10, 'x') + "\t";

// Input blocks of tabs, whose count lines fill a console pipe many times over.
std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}
// Every second byte is a tab, and each tab costs a count line of at least 27 bytes, so the console
// output grows much faster than the input is read.
const std::string kTabsAndXs = repeated("\tx", 3 * kBlockSize / 2);
// Must use the same number of repeats as kTabsAndXs and the default size of 8: each two-byte piece
// grows to nine bytes. Its row stops the console reader after 10 bytes, exactly "input file", and
// still expects all of this in out.txt with status 0.
const std::string kTabsAndXsExpanded = repeated(spaces(8) + "x", 3 * kBlockSize / 2);

// The standard streams' rows, in colfill's texts.
const FrameTexts kStreamTexts{.banner = "\nCOLFILL v1.0\n",
                              .usage = kUsage,
                              .extension = ".cfl",
                              .input_fails = 1,
                              .bad_letter = 1,
                              .console_into_dev_stdout = echo("in.txt", "/dev/stdout"),
                              .pipe_cannot_open_input = "",
                              .slash_paths = {"/tabs.out", "/T4x", "/Px", "/Qx"}};

std::vector<Case> own_rows() {
  // Apart from death by SIGPIPE, every failing row expects status 1, bad switches included. The
  // check for one file under two names goes by the file and not the spelling, so ./a, a symlink
  // and a hard link are refused, and the expected "\tkeep" proves that the file was not emptied
  // first. /proc/self/mem can be opened but not read from its start, which leaves out.txt created
  // and empty.
  return with_expands({
      // The echo and the running count.
      {.name = "echo after opening, a count line per tab, no banner",
       .args = {"in.txt"},
       .files = {{"in.txt", "\ta\tb\r\n\t"}},
       .out = echo("in.txt", "in.cfl") + counts(3),
       .expect = {{"in.cfl", spaces(8) + "a" + spaces(8) + "b\r\n" + spaces(8)}}},
      {.name = "quiet: no echo, no count",
       .args = {"-Q", "in.txt"},
       .files = {{"in.txt", "\ta\tb\r\n\t"}},
       .expect = {{"in.cfl", spaces(8) + "a" + spaces(8) + "b\r\n" + spaces(8)}}},
      {.name = "no tabs, no count line",
       .args = {"in.txt", "out.txt"},
       .files = {{"in.txt", "a b\n"}},
       .out = echo("in.txt", "out.txt"),
       .expect = {{"out.txt", "a b\n"}}},
      {.name = "the count goes on past nine",
       .args = {"/t0", "in.txt", "out.txt"},
       .files = {{"in.txt", std::string(12, '\t')}},
       .out = echo("in.txt", "out.txt", 0) + counts(12),
       .expect = {{"out.txt", ""}}},
      {.name = "every letter after / in its switch's form is that switch",
       .args = {"/T+2", "/p", "/q", "in.txt", "out.txt"},
       .files = {{"in.txt", "a\tb"}},
       .expect = {{"out.txt", "a  b"}}},
      {.name = "pipe mode with an input name writes only the data",
       .args = {"-P", "-T2", "in.txt"},
       .files = {{"in.txt", "a\tb\r\n"}},
       .out = "a  b\r\n"},
      {.name = "pipe mode with an output name shows the count",
       .args = {"-P", "", "out.txt"},
       .in = "\t\r\n",
       .out = echo("", "out.txt") + counts(1),
       .expect = {{"out.txt", spaces(8) + "\n"}}},

      // Switches; every error of the walk is status 1.
      {.name = "no arguments", .args = {}, .status = 1, .out = kUsage},
      {.name = "unknown letter", .args = {"-X", "in.txt"}, .status = 1, .out = kUsage},
      {.name = "B is no switch here", .args = {"-B2000", "in.txt"}, .status = 1, .out = kUsage},
      {.name = "third name", .args = {"a", "b", "c"}, .status = 1, .out = kUsage},
      {.name = "third name after -Q", .args = {"-Q", "a", "b", "c"}, .status = 1},
      {.name = "tab size above range", .args = {"-T201", "in.txt"}, .status = 1, .out = kRange},
      {.name = "tab size below range", .args = {"-T-1", "in.txt"}, .status = 1, .out = kRange},
      {.name = "-Q before a bad tab size silences it", .args = {"-Q", "-T201"}, .status = 1},
      {.name = "-Q after a bad tab size does not",
       .args = {"-T201", "-Q"},
       .status = 1,
       .out = kRange},
      {.name = "tab size wraps modulo 2^32 to 8",
       .args = {"-T4294967304", "in.txt", "out.txt"},
       .files = {{"in.txt", "a\tb"}},
       .out = echo("in.txt", "out.txt") + counts(1),
       .expect = {{"out.txt", "a" + spaces(8) + "b"}}},
      {.name = "tab size wrapping to -1 is refused",
       .args = {"-T4294967295", "in.txt"},
       .status = 1,
       .out = kRange},
      {.name = "-T alone reads 0",
       .args = {"-Q", "-T", "in.txt", "out.txt"},
       .files = {{"in.txt", "a\tb"}},
       .expect = {{"out.txt", "ab"}}},
      {.name = "-Tx reads 0",
       .args = {"-Q", "-Tx", "in.txt", "out.txt"},
       .files = {{"in.txt", "a\tb"}},
       .expect = {{"out.txt", "ab"}}},

      // Names and opening, in colfill's own wording and order.
      {.name = "missing input: no echo, status 1",
       .args = {"nofile"},
       .status = 1,
       .out = "Cannot open input file nofile\n",
       .expect = {{"nofile.cfl", std::nullopt}}},
      {.name = "missing input, quiet", .args = {"-Q", "nofile"}, .status = 1},
      {.name = "a directory is no input",
       .args = {"d"},
       .setup = "mkdir d",
       .status = 1,
       .out = "Cannot open input file d\n",
       .expect = {{"d.cfl", std::nullopt}}},
      {.name = "output in a missing directory",
       .args = {"in.txt", "no/out.txt"},
       .files = {{"in.txt", "a\n"}},
       .status = 1,
       .out = kUsage + "Cannot open output file no/out.txt\n"},
      {.name = "output in a missing directory, quiet",
       .args = {"-Q", "in.txt", "no/out.txt"},
       .files = {{"in.txt", "a\n"}},
       .status = 1},
      {.name = "derived name equal to the input",
       .args = {"X.cfl"},
       .files = {{"X.cfl", "\tkeep"}},
       .status = 1,
       .out = "Error: Output file has same name as input file\n",
       .expect = {{"X.cfl", "\tkeep"}}},
      {.name = "same file through a symlink, quiet",
       .args = {"-Q", "a", "b"},
       .files = {{"a", "\tkeep"}},
       .setup = "ln -s a b",
       .status = 1,
       .expect = {{"a", "\tkeep"}},
       .platform = Platform::kLinux},

      {.name = "same file through a hard link, quiet",
       .args = {"-Q", "a", "b"},
       .files = {{"a", "\tkeep"}},
       .setup = "ln a b",
       .status = 1,
       .expect = {{"a", "\tkeep"}}},
      {.name = "same file through ./",
       .args = {"a", "./a"},
       .files = {{"a", "\tkeep"}},
       .status = 1,
       .out = "Error: Output file has same name as input file\n",
       .expect = {{"a", "\tkeep"}}},
      {.name = "pipe mode reading the output file",
       .args = {"-P", "-Q", "", "a"},
       .files = {{"a", "\tkeep"}},
       .in_file = "a",
       .status = 1,
       .expect = {{"a", "\tkeep"}}},

      // Failed writes are reported and the run goes on, then fails.
      {.name = "output on /dev/full, the spaces of a tab included",
       .args = {"in.txt", "/dev/full"},
       .files = {{"in.txt", "\t"}},
       .status = 1,
       .out = echo("in.txt", "/dev/full") + counts(1),
       .err = kError,
       .platform = Platform::kLinux},
      {.name = "every failed block is reported, up to the last tab",
       .args = {"in.txt", "/dev/full"},
       .files = {{"in.txt", kLong}},
       .status = 1,
       .out = echo("in.txt", "/dev/full") + counts(1),
       .err = kError + kError + kError,
       .platform = Platform::kLinux},
      {.name = "standard output on /dev/full",
       .args = {"-P"},
       .in = "a\tb\n",
       .status = 1,
       .err = "Error writing to stdout\n",
       .out_file = "/dev/full",
       .platform = Platform::kLinux},
      {.name = "a reader that goes away ends the run by SIGPIPE",
       .args = {"-P"},
       .in = kMiB,
       .status = 128 + SIGPIPE,
       .out = "x",
       .out_read_limit = 1,
       .platform = Platform::kLinux},
      {.name = "with SIGPIPE ignored, a reader that goes away ends the run at once",
       .args = {"-P"},
       .in = kMiB,
       .status = 1,
       .out = "x",
       .err = "Error writing to stdout\n",
       .out_read_limit = 1,
       .sigpipe_ignored = true,
       .platform = Platform::kLinux},
      {.name = "a read that fails after opening",
       .args = {"-Q", "/proc/self/mem", "out.txt"},
       .status = 1,
       .err = "Error reading /proc/self/mem: Input/output error\n",
       .expect = {{"out.txt", ""}},
       .platform = Platform::kLinux},
      {.name = "a console reader that goes away costs the console, not the output",
       .args = {"in.txt", "out.txt"},
       .files = {{"in.txt", kTabsAndXs}},
       .out = "input file",
       .expect = {{"out.txt", kTabsAndXsExpanded}},
       .out_read_limit = 10,
       .platform = Platform::kLinux},
  });
}

}  // namespace

const std::vector<Case>& cases() {
  // own_rows has already appended the rows of kExpands, so the list passed on here is complete.
  // The vector is built on the first call, when the constants it copies from must already be
  // constructed; a call from another file's static initialiser could come too early.
  static const std::vector<Case> rows = with_stream_rows(own_rows(), kStreamTexts);
  return rows;
}
