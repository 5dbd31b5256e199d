// gaplin: a blank line after every short line.
#include <csignal>

#include "tests/e2e/case.h"
#include "tests/e2e/frame_rows.h"

namespace {

// Must stay above kUsage, which is built from it: constants of one file are initialized in the
// order of their definitions. stream_rows takes the line "Gaplin v1.0\n" out of it for the
// --version row, so the name has to stay on a line that ends in a line feed.
const std::string kBanner = "\nGaplin v1.0\n\n";
// Already begins with the banner, so a row that expects the usage screen gives kUsage alone;
// adding kBanner would ask for the banner twice.
const std::string kUsage =
    kBanner +
    "Usage:  Gaplin [infile] [-Lv] [-Sx] [-Ny] [-Bz] [-W] [-P] [outfile]\n"
    "   where v is the approximate length of each line\n"
    "         x is the maximum percentage of v allowed to insert a blank line\n"
    "         y replaces v&x combo by stating maximum length of line allowed in\n"
    "              characters to insert a blank line\n"
    "         z is the maximum size in characters of the lines\n"
    "   Length values: minimum=0, maximum=1000, default=80\n"
    "   Size values: minimum=1, maximum=100, default=80\n"
    "   Buffer values: minimum=1000, maximum=25000, default=25000\n\n"
    "   -W will count leading white space when determing line length\n"
    "   -P indicates that piping of input and output is allowed.\n"
    "\n";

// Here `in` and `out` are file names as the console shows them, not file contents as in quiet. The
// percentage comes before the length and both are int, so a swapped pair compiles: echo("in.txt",
// "out.txt", 50, 60) stands for -S50 -L60.
std::string echo(const std::string& in, const std::string& out, int percent = 80, int length = 80) {
  // The text starts with the banner, and a later message is added behind it, as in the missing
  // input row. There is no place for N: with -N5 -S100 -L1000 the console still shows 100% and
  // 1000, although N decides which lines are short.
  return kBanner + "Input file  = " + in + "\nOutput file = " + out +
         "\nInsert blank line if needed after lines where text\nlength is < " +
         std::to_string(percent) + "% of line length which is " + std::to_string(length) + ".\n";
}

// A quiet run of in.txt into out.txt; the output must be `out`.
Case quiet(std::string name, std::vector<std::string> switches, std::string in, std::string out) {
  // The names and -Q go before the row's switches, so {"-N3"} runs as -Q in.txt out.txt -N3. With
  // -Q first, a switch that is refused prints nothing either, so a row about a message must be
  // written out in full instead of using quiet.
  switches.insert(switches.begin(), {"-Q", "in.txt", "out.txt"});
  // Both texts are compared as files, not through standard input or output, so CR and byte 26
  // count as ordinary bytes and must appear in `out` where they stood in `in`. Only the added
  // pairs differ.
  return {.name = std::move(name),
          .args = switches,
          .files = {{"in.txt", in}},
          .expect = {{"out.txt", out}}};
}

// The text of a line without its end; callers add "\r\n" or "\n" themselves. Each x is one byte
// and one character, so n is also the measured length.
std::string x(std::size_t n) {
  // The parentheses matter: with braces, std::string would take n and 'x' as two characters of a
  // list.
  return std::string(n, 'x');
}

// The longest short line has k characters: after it comes a blank line,
// after a line of k + 1 none.
Case threshold(std::string name, std::vector<std::string> switches, std::size_t k) {
  // Tests the limit from both sides: one too low loses the first pair, one too high adds a pair
  // after the second line. The line "end" is needed because a pair only goes in when another line
  // follows. For -S58 -L850 the limit is 58 * 850 / 100 = 493. The row with 29 is a sharp one,
  // since 0.29 * 100 in double precision comes out just under 29 and would be cut to 28. k must be
  // at least 1, as an empty first line gets no pair; two_letters covers a limit of 0.
  return quiet(std::move(name), std::move(switches), x(k) + "\r\n" + x(k + 1) + "\r\nend\r\n",
               x(k) + "\r\n\r\n" + x(k + 1) + "\r\nend\r\n");
}

// Two lines of one character: under the percentage rule with its defaults
// they are separated; `separated` says whether they are under `switches`.
Case two_letters(std::string name, std::vector<std::string> switches, bool separated) {
  // Tells a limit of 0 from a limit of 1 or more, nothing finer. -S1 -L99 gives 99 / 100, less
  // than one character, so no pair. -N40000 taken in 16 bits is 40000 - 65536 = -25536, which is
  // negative and leaves the percentage rule with its 64, so there is a pair; -N65536 becomes 0 and
  // there is none. The last line, b, gets no pair either way.
  return quiet(std::move(name), std::move(switches), "a\r\nb\r\n",
               separated ? "a\r\n\r\nb\r\n" : "a\r\nb\r\n");
}

// Printed without a banner, like the other range messages. The value 70000 is chosen against
// wrapping: in 16 bits it would be 4464, which lies within the range and would pass, while the row
// expects a refusal.
const std::string kRange = "Buffer size must be 1000 - 25000\n";

// 1,048,576 characters, beyond the largest buffer of 25000 and beyond -N30000. If such a line were
// judged piece by piece, a piece could count as short and a pair would appear inside it; the rows
// expect none.
const std::string kMiB = x(std::size_t{1} << 20);

// A line of 600 kB: it lies across several points where the input is read
// in blocks.
const std::string kWhite600k = std::string(300000, ' ') + std::string(300000, '\t');

// `n` Cyrillic letters of two bytes each.
std::string zhe(std::size_t n) {
  std::string letters;
  // One letter in two bytes: zhe(64) is 128 bytes but measures 64, just short by default. zhe(63)
  // with a lone \xd0 behind it is 127 bytes and no valid UTF-8, so under -N64 it counts as 127 and
  // gets no pair, where 63 letters and one stray byte would have made 64.
  for (std::size_t i = 0; i < n; ++i) letters += "\xd0\xb6";
  return letters;
}

}  // namespace

// The only name this file gives to the outside. The table is built at the first call and lives
// until the program ends, so the reference stays valid. The first call has to come after the
// constants above are initialized, as from main, and not from the initializer of a global in
// another file.
const std::vector<Case>& cases() {
  // Two spellings in the table are needed. Where a letter that is also a hex digit follows \x1a,
  // the literal is split, or the escape would swallow the c or the a. Literals with a zero byte
  // carry the suffix s, because a plain one would end at that byte. In the row with 24 and 999
  // bytes, 24 + 1 + 999 = 1024, so the second line feed stands at offset 1024, a multiple of 64;
  // changing either length moves it off that boundary.
  static const std::vector<Case> rows = with_frame_rows(
      {
          // Where the percentage rule draws the line: at most S * L / 100 characters.
          threshold("defaults: 64 characters are short, 65 are not", {}, 64),
          threshold("-S100: at most L", {"-S100", "-L10"}, 10),
          threshold("-S29 -L100: exactly 29 is short", {"-S29", "-L100"}, 29),
          threshold("-S58 -L850: exactly 493 is short", {"-S58", "-L850"}, 493),
          threshold("-S1 -L1000", {"-s1", "-l1000"}, 10),
          threshold("-L1000 -S100: a full line of 1000 is short", {"-L1000", "-S100"}, 1000),
          two_letters("-L0: no line is short", {"-L0"}, false),
          two_letters("-S1 -L99: not even one character is short", {"-S1", "-L99"}, false),

          // The absolute rule: N of 0 or more replaces S and L.
          two_letters("-N0: no line is short", {"-N0"}, false),
          two_letters("-N alone reads 0", {"-N"}, false),
          two_letters("-N-1 keeps the percentage rule", {"-N-1"}, true),
          two_letters("-N40000 is -25536: the percentage rule", {"-N40000"}, true),
          two_letters("-N65536 is 0", {"-N65536"}, false),
          threshold("-N65600 is 64, whatever L", {"-N65600", "-L10"}, 64),
          threshold("-N wraps at 32 bits: 2^32 + 1 is 1", {"-N4294967297"}, 1),
          threshold("-N decides over -L and -S", {"-L1000", "-S100", "-n5"}, 5),

          // What is measured: the text without its line end and trailing white,
          // and, unless -W, without its leading white.
          quiet("trailing white and the line end never count, trailing high bytes do", {"-N6"},
                "ab \t\xe9\xff \r\nnext\r\n", "ab \t\xe9\xff \r\n\r\nnext\r\n"),
          quiet("four spaces and abc measure 3", {"-N3"}, "    abc\r\nnext\r\n",
                "    abc\r\n\r\nnext\r\n"),
          quiet("with -W they measure 7, not 6", {"-N6", "-W"}, "    abc\r\nnext\r\n",
                "    abc\r\nnext\r\n"),
          quiet("with -W they measure 7", {"-N7", "-Wx"}, "    abc\r\nnext\r\n",
                "    abc\r\n\r\nnext\r\n"),
          quiet("-W counts a leading tab and high bytes too", {"-N5", "-W"},
                "\t\x80 abc\r\nnext\r\n", "\t\x80 abc\r\nnext\r\n"),
          quiet("white inside the text counts", {"-N3"}, "a \tb\r\nnext\r\n", "a \tb\r\nnext\r\n"),
          quiet("a zero byte ends what is measured, the bytes pass", {},
                "a\0"s + x(90) + "\r\nnext\r\n", "a\0"s + x(90) + "\r\n\r\nnext\r\n"),

          // The separation loop.
          quiet("several short lines in a row", {}, "a\r\nb\r\nc\r\n", "a\r\n\r\nb\r\n\r\nc\r\n"),
          quiet("a white-only line is the separation", {}, "ab\r\n \t \r\nnext\r\n",
                "ab\r\n \t \r\nnext\r\n"),
          quiet("a line of high bytes is text, not blank", {"-N3"},
                "ab\r\n\xe9\xff \xb0\r\nnext\r\n", "ab\r\n\r\n\xe9\xff \xb0\r\nnext\r\n"),
          quiet("an empty line is the separation", {}, "ab\r\n\r\nnext\r\n", "ab\r\n\r\nnext\r\n"),
          quiet("a line holding a zero byte first is blank", {}, "ab\r\n\0x\r\nnext\r\n"s,
                "ab\r\n\0x\r\nnext\r\n"s),
          quiet("nothing after a short last line", {}, x(70) + "\r\nab\r\n", x(70) + "\r\nab\r\n"),
          quiet("last line without a line feed", {}, "ab\r\nnext", "ab\r\n\r\nnext"),
          quiet("bare line feeds stay, the pair is CR LF", {}, "ab\nnext\nmore",
                "ab\n\r\nnext\n\r\nmore"),
          quiet("empty input", {}, "", ""),
          quiet("-B1000 cuts no line: 1500 bytes are not short under -L1000 -S100",
                {"-B1000", "-L1000", "-S100"}, x(1500) + "\r\nnext\r\n", x(1500) + "\r\nnext\r\n"),
          quiet("-B1000: a short line of 1500 bytes gets one pair, after it", {"-B1000", "-N1500"},
                x(1500) + "\r\nnext\r\n", x(1500) + "\r\n\r\nnext\r\n"),
          quiet("white past byte 999 is trailing white: 999 is short under -N999",
                {"-B1000", "-N999"}, x(999) + "   \r\nnext\r\n", x(999) + "   \r\n\r\nnext\r\n"),
          quiet("600 kB of leading white and 3 letters are short", {"-B1000", "-N3"},
                kWhite600k + "abc\r\nnext\r\n", kWhite600k + "abc\r\n\r\nnext\r\n"),
          quiet("with -W 600 kB of leading white count", {"-B1000", "-N3", "-W"},
                kWhite600k + "abc\r\nnext\r\n", kWhite600k + "abc\r\nnext\r\n"),
          quiet("3 letters and 600 kB of trailing white are short", {"-B1000", "-N3"},
                "abc" + kWhite600k + "\r\nnext\r\n", "abc" + kWhite600k + "\r\n\r\nnext\r\n"),
          quiet("a line of 600 kB that is not short gets no pair inside", {"-B1000"},
                "ab\r\n" + kWhite600k + "ab" + kWhite600k + "cd\r\nnext\r\n",
                "ab\r\n\r\n" + kWhite600k + "ab" + kWhite600k + "cd\r\nnext\r\n"),
          quiet("a line of 1500 bytes that is not short, then short lines", {"-B1000"},
                x(1500) + "\r\nab\r\nc\r\n", x(1500) + "\r\nab\r\n\r\nc\r\n"),
          // Found by fuzzing: the 999 bytes end where a group of 64 of the
          // line feed scan begins, and the LF after them was not seen.
          quiet("the line end after 999 bytes is seen, the line judged whole", {"-B1000", "-N999"},
                x(24) + "\n" + x(999) + "\n" + std::string(71, 'c') + "\n",
                x(24) + "\n\r\n" + x(999) + "\n\r\n" + std::string(71, 'c') + "\n"),

          // UTF-8 text counts its characters; other bytes count one each.
          quiet("64 letters of two bytes are short, 65 are not", {},
                zhe(64) + "\r\n" + zhe(65) + "\r\nend\r\n",
                zhe(64) + "\r\n\r\n" + zhe(65) + "\r\nend\r\n"),
          quiet("the same bytes in a wrong order are no UTF-8: 128 bytes are not short", {},
                std::string("\xb6").append(zhe(63)) + "\xd0\r\nend\r\n",
                std::string("\xb6").append(zhe(63)) + "\xd0\r\nend\r\n"),
          quiet("a letter cut short at the end of a line is counted as bytes", {"-N64"},
                zhe(63) + "\xd0\r\nend\r\n", zhe(63) + "\xd0\r\nend\r\n"),
          quiet("a named file's byte 26 is ordinary", {},
                "ab\r\n\x1a"
                "c\r\n",
                "ab\r\n\r\n\x1a"
                "c\r\n"),

          // Console, names and switches.
          {.name = "echo lines and the derived name",
           .args = {"in.txt"},
           .files = {{"in.txt", "ab\r\nnext\r\n"}},
           .out = echo("in.txt", "in.gpn"),
           .expect = {{"in.gpn", "ab\r\n\r\nnext\r\n"}}},
          {.name = "the echo shows S and L",
           .args = {"-s50", "/L60", "in.txt", "out.txt"},
           .files = {{"in.txt", ""}},
           .out = echo("in.txt", "out.txt", 50, 60),
           .expect = {{"out.txt", ""}}},
          {.name = "the echo shows S and L when N decides",
           .args = {"-N5", "-S100", "-L1000", "in.txt", "out.txt"},
           .files = {{"in.txt", "abcdef\r\nabcde\r\nz\r\n"}},
           .out = echo("in.txt", "out.txt", 100, 1000),
           .expect = {{"out.txt", "abcdef\r\nabcde\r\n\r\nz\r\n"}}},
          {.name = "/l70 is a switch, /dev/null a name",
           .args = {"/l70", "/dev/null", "out.txt"},
           .out = echo("/dev/null", "out.txt", 80, 70),
           .expect = {{"out.txt", ""}},
           .platform = Platform::kLinux},
          {.name = "no arguments", .args = {}, .status = 1, .out = kUsage},
          {.name = "no arguments but -Q", .args = {"-Q"}, .status = 1},
          {.name = "unknown letter", .args = {"-C8", "in.txt"}, .status = 255, .out = kUsage},
          // On Linux '/' alone is the root directory, a name (a frame row).
          only_on(Platform::kWindows, {.name = "bare slash on Windows: a switch without a letter",
                                       .args = {"/", "in.txt"},
                                       .status = 255,
                                       .out = kUsage}),
          {.name = "third name", .args = {"a", "b", "c"}, .status = 255, .out = kUsage},
          {.name = "third name after -Q", .args = {"-Q", "a", "b", "c"}, .status = 255},
          {.name = "line length above range",
           .args = {"-L1001", "in.txt"},
           .status = 255,
           .out = "Line length must be 0 - 1000\n"},
          {.name = "line length below range",
           .args = {"-L-1", "in.txt"},
           .status = 255,
           .out = "Line length must be 0 - 1000\n"},
          {.name = "percent 0",
           .args = {"in.txt", "-S"},
           .status = 255,
           .out = "Size (percent) must be 1 - 100\n"},
          {.name = "percent 101",
           .args = {"-S101", "in.txt"},
           .status = 255,
           .out = "Size (percent) must be 1 - 100\n"},
          {.name = "-N does not lift the range of -L",
           .args = {"-N5", "-L1001", "in.txt"},
           .status = 255,
           .out = "Line length must be 0 - 1000\n"},
          {.name = "-Q before a bad switch silences it",
           .args = {"-Q", "-S0", "in.txt"},
           .status = 255},
          {.name = "-Q after a bad switch does not",
           .args = {"-S0", "-Q"},
           .status = 255,
           .out = "Size (percent) must be 1 - 100\n"},
          {.name = "buffer size 999", .args = {"-B999", "in.txt"}, .status = 255, .out = kRange},
          {.name = "buffer size 70000 does not wrap",
           .args = {"-B70000", "in.txt"},
           .status = 255,
           .out = kRange},
          quiet("-B25000 and /b1000 pass", {"-B25000", "/b1000"}, "ab\n", "ab\n"),
          only_on(Platform::kWindows,
                  quiet("on Windows /b1000x is still -B1000", {"/b1000x"}, "ab\n", "ab\n")),
          quiet("every letter after / in its switch's form is that switch",
                {"/w", "/s+50", "/L80", "/N-1", "/b1000", "/p", "/q"}, "  abc\nlonger line\n",
                "  abc\n\r\nlonger line\n"),
          {.name = "missing input",
           .args = {"nofile"},
           .status = 2,
           .out = echo("nofile", "nofile.gpn") + "Cannot open input file: nofile\n",
           .expect = {{"nofile.gpn", std::nullopt}}},
          {.name = "default name in the last part of a path",
           .args = {"-Q", "./sub.d/a.b.c"},
           .files = {{"sub.d/a.b.c", "x"}},
           .expect = {{"sub.d/a.gpn", "x"}}},

          // Pipe mode and standard input's text mode.
          {.name = "pipe mode drops CR and stops at byte 26",
           .args = {"-P"},
           .in = "ab\r\nnext\r\n\x1a"
                 "after\r\n",
           .out = "ab\n\r\nnext\n"},
          {.name = "pipe mode with an input name",
           .args = {"-P", "in.txt"},
           .files = {{"in.txt", "ab\r\nnext\r\n"}},
           .out = "ab\r\n\r\nnext\r\n"},

          // Lines far beyond the buffer.
          quiet("a line of 1 MiB is judged whole: not short under -N30000", {"-N30000"},
                kMiB + "\r\nnext\r\n", kMiB + "\r\nnext\r\n"),
          quiet("1 MiB of white and 2 letters are short", {},
                std::string(1 << 20, ' ') + "ab\r\nnext",
                std::string(1 << 20, ' ') + "ab\r\n\r\nnext"),
          {.name = "a line of 1 MiB from standard input",
           .args = {"-P"},
           .in = kMiB + "\r\nab\r\nnext\r\n",
           .out = kMiB + "\nab\n\r\nnext\n"},
      },
      {.banner = kBanner,
       .usage = kUsage,
       .extension = ".gpn",
       .input_fails = 2,
       .dos_out = "a\r\n\r\nb\x1a"
                  "c\r\n",
       .console_into_dev_stdout = echo("in.txt", "/dev/stdout"),
       .pending_line = "short\n",
       .slash_paths = {"/Bx", "/L60x", "/N+", "/Px", "/Qx", "/S5.txt", "/Wide"}});
  // Of the texts passed above, dos_out has a pair after "a", as one character is short by default,
  // and none after "b\x1a" "c", the last line. pending_line must be short under the defaults as
  // well: "short" measures 5 against 64, so the held white rows wait for a pair after it. It ends
  // in a bare line feed, while the pair they expect is CR LF. Each entry of slash_paths has to
  // miss its switch's form: /L60 is a switch, /L60x a path. If a default or a switch's form
  // changes, these texts change with it.
  return rows;
}
