// margap: a blank line after every line whose text begins past column C.
#include <csignal>

#include "tests/e2e/case.h"
#include "tests/e2e/frame_rows.h"

namespace {

// Both kUsage and echo() start with this text and the frame options receive it too, so one changed
// byte here shifts the expected standard output of all of them. It must stay above kUsage, because
// strings at namespace scope in one file are built in the order they are written, and kUsage
// copies this one while it is being built.
const std::string kBanner = "\nMargap v1.0\n\n";
// The complete standard output expected, together with status 255, when the command line itself
// makes no sense: no arguments, an unknown letter, a bare dash or a third name. A known switch
// with a value out of range prints a single line about that range instead, without the banner, and
// after -Q neither text is expected. The runner compares byte for byte, so the indentation and the
// blank line at the end count.
const std::string kUsage = kBanner +
                           "Usage:  MARGAP infile [-Cx] [-P] [outfile]\n"
                           "   where x is the column number text must start before\n"
                           "   or else a blank line will be inserted after that line.\n\n"
                           "   Column values: minimum=0, maximum=1000, default=8\n\n"
                           "   -P indicates that piping of input and output is allowed.\n"
                           "\n";

// Builds what a run without -Q prints before it does its work. The missing-input row appends the
// error message to this text, so the echo has to come out before the input is opened. The caller
// passes the output name even when the program derives it, as with in.txt and in.mgp. The default
// for column repeats the program's own default of 8, so a row that sets -C must pass its value
// here.
std::string echo(const std::string& in, const std::string& out, int column = 8) {
  // The banner ends in an empty line and the last sentence in a line feed, so a row can append an
  // error message directly. With column 12 the text ends in "begins past column number 12."
  return kBanner + "Input file  = " + in + "\nOutput file = " + out +
         "\nInsert blank line if needed after lines where text\nbegins past column number " +
         std::to_string(column) + ".\n";
}

// A quiet run of in.txt into out.txt; the output must be `out`.
Case quiet(std::string name, std::vector<std::string> switches, std::string in, std::string out) {
  // Placed at the front, -Q is read before the row's own switches, and those follow both file
  // names: {"-C0"} becomes -Q in.txt out.txt -C0. These rows therefore also check that switches
  // are accepted after the names. A row that depends on where -Q stands, or on other names, has to
  // spell out its arguments itself.
  switches.insert(switches.begin(), {"-Q", "in.txt", "out.txt"});
  // Designated initializers must keep the order in which Case declares its members. Fields left
  // out here keep their defaults, and the runner still compares status, standard output and
  // standard error, so a quiet row checks more than out.txt.
  return {.name = std::move(name),
          .args = switches,
          .files = {{"in.txt", in}},
          .expect = {{"out.txt", out}}};
}

// The smallest indent that triggers the default rule: after 8 spaces the text begins in column 9,
// and 9 is past 8. The row with seven spaces is the other side of that edge, as its text begins in
// column 8 and gets no blank line.
const std::string kSpaces8 = "        ";
// 1048576 bytes without a line end, more than 41 times the largest buffer size of 25000, so no
// setting of -B can hold such a line in one piece. The parentheses matter: with braces the
// compiler would choose the constructor that takes a list of characters.
const std::string kMiB(std::size_t{1} << 20, 'x');
// The basic sample: one line past the column, then one that begins in column 1, so exactly one CR
// LF pair is expected between them. Read from a named file it keeps its CRs. From standard input
// the CRs are dropped but the inserted pair is still CR LF, which gives "Title\n\r\nText\n".
const std::string kTitleText = kSpaces8 + "Title\r\nText\r\n";

}  // namespace

// The runner turns each row into a test and puts the row's index in front of its name, so a row
// inserted in the middle renumbers those after it. Characters in a name other than letters and
// digits become underscores there.
const std::vector<Case>& cases() {
  // Literals need care in these rows. A hex escape swallows every hex digit that follows, so byte
  // 26 before a "b" is split into two literals, and text with a zero byte needs the s suffix or it
  // would end at the zero. Lengths are chosen too: in the fuzzing row 24 + 1 + 8 + 991 puts the
  // second line feed at offset 1024, which is 16 * 64. The options after the list repeat facts the
  // rows also state, such as ".mgp" and 254, so change both together.
  static const std::vector<Case> rows = with_frame_rows(
      {
          // The rule, C = 8 unless given.
          quiet("indented line gets a blank line", {}, kTitleText,
                kSpaces8 + "Title\r\n\r\nText\r\n"),
          quiet("empty line is the separation", {}, kSpaces8 + "Title\r\n\r\nText\r\n",
                kSpaces8 + "Title\r\n\r\nText\r\n"),
          quiet("line of spaces is blank", {}, kSpaces8 + "Title\r\n            \r\nText\r\n",
                kSpaces8 + "Title\r\n            \r\nText\r\n"),
          quiet("two indented lines in a row", {}, kSpaces8 + "a\r\n" + kSpaces8 + "b\r\nText\r\n",
                kSpaces8 + "a\r\n\r\n" + kSpaces8 + "b\r\n\r\nText\r\n"),
          quiet("nothing after an indented last line", {}, "Text\r\n" + kSpaces8 + "word\r\n",
                "Text\r\n" + kSpaces8 + "word\r\n"),
          quiet("seven spaces begin in column 8", {}, "       word\r\nMore\r\n",
                "       word\r\nMore\r\n"),
          quiet("a tab is not counted", {}, "\tword\r\nMore\r\n", "\tword\r\nMore\r\n"),
          quiet("spaces then a tab count the spaces", {}, "          \tword\r\nMore\r\n",
                "          \tword\r\n\r\nMore\r\n"),
          quiet("-C0 separates every two lines", {"-C0"}, "a\r\nb\r\n\r\nc\r\nd",
                "a\r\n\r\nb\r\n\r\nc\r\n\r\nd"),
          quiet("high bytes after the spaces are text", {}, kSpaces8 + "\xe9\xff \r\nText\r\n",
                kSpaces8 + "\xe9\xff \r\n\r\nText\r\n"),
          quiet("bare line feeds stay, the pair is CR LF", {}, kSpaces8 + "Title\nText\n",
                kSpaces8 + "Title\n\r\nText\n"),
          quiet("-C1000 needs 1000 spaces", {"-C1000"},
                std::string(999, ' ') + "a\n" + std::string(1000, ' ') + "b\nc\n",
                std::string(999, ' ') + "a\n" + std::string(1000, ' ') + "b\n\r\nc\n"),
          quiet("a zero byte ends the judged text, the bytes pass", {}, "a\0b\r\n"s + kTitleText,
                "a\0b\r\n"s + kSpaces8 + "Title\r\n\r\nText\r\n"),
          quiet("a line holding a zero byte first is blank", {}, kSpaces8 + "T\r\n\0x\r\nText\r\n"s,
                kSpaces8 + "T\r\n\0x\r\nText\r\n"s),
          quiet("last line without a line feed", {}, kSpaces8 + "a\r\nb", kSpaces8 + "a\r\n\r\nb"),
          quiet("empty input", {}, "", ""),
          quiet("-B1000 cuts no line: a line of 1498 bytes gets one pair, after it", {"-B1000"},
                kSpaces8 + std::string(1490, 'x') + "\r\nnext\r\n",
                kSpaces8 + std::string(1490, 'x') + "\r\n\r\nnext\r\n"),
          quiet("all leading spaces count: 600 kB of them pass -C1000", {"-B1000", "-C1000"},
                "a\r\n" + std::string(600000, ' ') + "x\r\nnext\r\n",
                "a\r\n" + std::string(600000, ' ') + "x\r\n\r\nnext\r\n"),
          quiet("600 kB of spaces after an indented line are blank", {"-B1000"},
                kSpaces8 + "a\r\n" + std::string(600000, ' ') + "\r\nnext\r\n",
                kSpaces8 + "a\r\n" + std::string(600000, ' ') + "\r\nnext\r\n"),
          quiet("600 kB of spaces and a letter after an indented line are text", {"-B1000"},
                kSpaces8 + "a\r\n" + std::string(600000, ' ') + "x\r\nnext\r\n",
                kSpaces8 + "a\r\n\r\n" + std::string(600000, ' ') + "x\r\n\r\nnext\r\n"),
          quiet("a Cyrillic line after an indented line is text", {},
                kSpaces8 + "Title\n\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n",
                kSpaces8 + "Title\n\r\n\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n"),
          quiet("a named file's byte 26 is ordinary", {},
                kSpaces8 + "a\r\n\x1a"
                           "b\r\n",
                kSpaces8 + "a\r\n\r\n\x1a"
                           "b\r\n"),
          // Found by fuzzing: the 999 bytes end where a group of 64 of the
          // line feed scan begins, and the LF after them was not seen.
          quiet("the line end after 999 bytes is seen, the line judged whole", {"-B1000"},
                std::string(24, 'a') + "\n" + kSpaces8 + std::string(991, 'b') + "\n" +
                    std::string(71, 'c') + "\n",
                std::string(24, 'a') + "\n" + kSpaces8 + std::string(991, 'b') + "\n\r\n" +
                    std::string(71, 'c') + "\n"),

          // Console, names and switches.
          {.name = "echo lines and the derived name",
           .args = {"in.txt"},
           .files = {{"in.txt", kTitleText}},
           .out = echo("in.txt", "in.mgp"),
           .expect = {{"in.mgp", kSpaces8 + "Title\r\n\r\nText\r\n"}}},
          {.name = "the echo shows the column",
           .args = {"-c12", "in.txt", "out.txt"},
           .files = {{"in.txt", ""}},
           .out = echo("in.txt", "out.txt", 12),
           .expect = {{"out.txt", ""}}},
          {.name = "no arguments", .args = {}, .status = 255, .out = kUsage},
          {.name = "unknown letter", .args = {"-X", "in.txt"}, .status = 255, .out = kUsage},
          {.name = "bare dash", .args = {"-", "in.txt"}, .status = 255, .out = kUsage},
          {.name = "letter B is the buffer size",
           .args = {"-b999", "in.txt"},
           .status = 255,
           .out = "Buffer size must be 1000 - 25000\n"},
          {.name = "third name", .args = {"a", "b", "c"}, .status = 255, .out = kUsage},
          {.name = "third name after -Q", .args = {"-Q", "a", "b", "c"}, .status = 255},
          {.name = "column above range",
           .args = {"-C1001", "in.txt"},
           .status = 255,
           .out = "Column number must be 0 - 1000\n"},
          {.name = "column below range",
           .args = {"-C-1", "in.txt"},
           .status = 255,
           .out = "Column number must be 0 - 1000\n"},
          {.name = "-Q before a bad switch silences it", .args = {"-Q", "-C-1"}, .status = 255},
          {.name = "-Q after a bad switch does not",
           .args = {"-C-1", "-Q"},
           .status = 255,
           .out = "Column number must be 0 - 1000\n"},
          {.name = "buffer size without digits",
           .args = {"-B", "in.txt"},
           .status = 255,
           .out = "Buffer size must be 1000 - 25000\n"},
          {.name = "buffer size 25001",
           .args = {"-B25001", "x"},
           .status = 255,
           .out = "Buffer size must be 1000 - 25000\n"},
          {.name = "buffer size 70000 does not wrap",
           .args = {"-B70000", "x"},
           .status = 255,
           .out = "Buffer size must be 1000 - 25000\n"},
          {.name = "a switch given twice: the second fails",
           .args = {"-B5000", "-B50", "x"},
           .status = 255,
           .out = "Buffer size must be 1000 - 25000\n"},
          quiet("-B25000 and /b1000 pass", {"-B25000", "/b1000"}, "a\n", "a\n"),
          only_on(Platform::kWindows,
                  quiet("on Windows /b1000x is still -B1000", {"/b1000x"}, "a\n", "a\n")),
          quiet("every letter after / in its switch's form is that switch",
                {"/C+2", "/b1000", "/p", "/q"}, "  a\nb\n", "  a\n\r\nb\n"),
          quiet("-C alone reads 0", {"-C"}, "a\nb\n", "a\n\r\nb\n"),
          {.name = "a value after a blank is a name",
           .args = {"-Q", "-C", "8"},
           .status = 254,
           .out = "Cannot open input file: 8\n"},
          {.name = "/c4 is a switch, /dev/null a name",
           .args = {"/c4", "/dev/null", "out.txt"},
           .out = echo("/dev/null", "out.txt", 4),
           .expect = {{"out.txt", ""}},
           .platform = Platform::kLinux},
          {.name = "missing input",
           .args = {"nofile"},
           .status = 254,
           .out = echo("nofile", "nofile.mgp") + "Cannot open input file: nofile\n",
           .expect = {{"nofile.mgp", std::nullopt}}},

          // Default output names.
          {.name = "first dot of the file name",
           .args = {"-Q", "A.B.C"},
           .files = {{"A.B.C", "x"}},
           .expect = {{"A.mgp", "x"}}},
          {.name = "no dot",
           .args = {"-Q", "NOTES"},
           .files = {{"NOTES", "x"}},
           .expect = {{"NOTES.mgp", "x"}}},
          {.name = "dot first",
           .args = {"-Q", ".hidden"},
           .files = {{".hidden", "x"}},
           .expect = {{".mgp", "x"}}},
          {.name = "dots in the path do not count",
           .args = {"-Q", "./sub.d/a.b.c"},
           .files = {{"sub.d/a.b.c", "x"}},
           .expect = {{"sub.d/a.mgp", "x"}}},
          {.name = "a path without a dot in its last part",
           .args = {"-Q", "sub.d/README"},
           .files = {{"sub.d/README", "x"}},
           .expect = {{"sub.d/README.mgp", "x"}}},

          // The same file under another name is never overwritten.
          {.name = "same name, quiet",
           .args = {"-Q", "a", "a"},
           .files = {{"a", "keep"}},
           .status = 1,
           .expect = {{"a", "keep"}}},

          // Pipe mode and standard input's text mode.
          {.name = "pipe mode drops CR and stops at byte 26",
           .args = {"-P"},
           .in = kTitleText + "\x1a" + "after\r\n",
           .out = kSpaces8 + "Title\n\r\nText\n"},
          {.name = "pipe mode with an input name",
           .args = {"-P", "in.txt"},
           .files = {{"in.txt", kTitleText}},
           .out = kSpaces8 + "Title\r\n\r\nText\r\n"},
          {.name = "pipe mode with an output name",
           .args = {"-P", "-Q", "", "out.txt"},
           .in = kTitleText,
           .expect = {{"out.txt", kSpaces8 + "Title\n\r\nText\n"}}},

          // Lines far beyond the buffer, and standard input.
          quiet("-C0: a line of 1 MiB gets one pair, after it", {"-C0"}, kMiB + "\r\nnext\r\n",
                kMiB + "\r\n\r\nnext\r\n"),
          {.name = "a line of 1 MiB from standard input is judged whole",
           .args = {"-P"},
           .in = kSpaces8 + kMiB + "\r\nnext\r\n",
           .out = kSpaces8 + kMiB + "\n\r\nnext\n"},
          {.name = "standard input that begins with byte 26",
           .args = {"-P"},
           .in = "\x1a" + kTitleText},
      },
      {.banner = kBanner,
       .usage = kUsage,
       .extension = ".mgp",
       .input_fails = 254,
       .usage_before_output_failure = false,
       .console_into_dev_stdout = echo("in.txt", "/dev/stdout"),
       .pending_line = "        indented\n",
       .slash_paths = {"/Bx", "/C4x", "/Cx", "/Px", "/Qx"}});
  // The reference stays valid after the return because rows is static; it is built on the first
  // call and shared by later ones.
  return rows;
}
