// cuegap: a blank line after every line that begins with a start string of
// the configuration file.
#include <csignal>

#include "tests/e2e/case.h"
#include "tests/e2e/frame_rows.h"

namespace {

// Opens the echo and the usage text, and has to be defined before kUsage for that. It also appears
// without the echo lines: giving one name for input and output is refused after the banner but
// before the names are echoed.
const std::string kBanner = "\nCuegap v1.0\n\n";
// No arguments at all end with status 1, an unknown letter or a third name with 255, yet all of
// them print this same text to standard output, banner included.
const std::string kUsage =
    kBanner +
    "Usage:  Cuegap infile [-Cx] [-P] [outfile]\n"
    "   where x is the name of the configuration file containing strings to match.\n"
    "   -P indicates that piping of input and output is allowed.\n\n";

// config defaults to the name that cuegap uses when -C is absent or stands alone; a later -c
// without a name even takes back an earlier -Cother. The lines are printed before the
// configuration is opened, so the row for a missing one expects them ahead of its error message.
std::string echo(const std::string& in, const std::string& out,
                 const std::string& config = "cuegap.cfg") {
  // Shows each name as it was given or derived, not a resolved path: -Csub/my.cfg appears as
  // sub/my.cfg, and reading standard input leaves the first name empty.
  return kBanner + "Input file  = " + in + "\nOutput file = " + out + "\nConfig file = " + config +
         "\n";
}

// The count is of pairs put in, not of matching lines: a match on the last line, or one already
// followed by a blank line, adds nothing. It is 0 rather than absent when nothing was inserted,
// also after a read error in the input, but a failed write leaves the whole summary out.
std::string summary(int inserted) {
  const std::string count = std::to_string(inserted);
  // The leading line feed leaves an empty line between the echo, which ends in its own line feed,
  // and the count. The wording stays plural for 1, so summary(1) reads "1 blank lines were
  // inserted."
  return "\n" + count + " blank lines were inserted.\n";
}

// A quiet run of in.txt into out.txt with the configuration `config` in
// cuegap.cfg; the output must be `out`.
Case quiet(std::string name, std::vector<std::string> switches, std::string config, std::string in,
           std::string out) {
  // Changes the function's own copy. -Q goes to the front so that it is in force before any other
  // argument is read, as it has to be in the row with the long -C name. {"-B1000"} becomes -Q
  // in.txt out.txt -B1000.
  switches.insert(switches.begin(), {"-Q", "in.txt", "out.txt"});
  // No out is given, so the run must print nothing and end with status 0. -Q does not hide a
  // configuration or input file that cannot be opened, so such a failure would show up as text as
  // well.
  return {.name = std::move(name),
          .args = switches,
          .files = {{"cuegap.cfg", config}, {"in.txt", in}},
          .expect = {{"out.txt", out}}};
}

// A run that shows its count: in.txt into out.txt, echo lines and summary.
Case counted(std::string name, std::string config, std::string in, std::string out, int inserted) {
  // Without -Q the echo and the summary become part of the expected output. inserted is written by
  // hand in each row and has to agree with the pairs in out: kChapter7Apart has one more than
  // kChapters, so its rows pass 1.
  return {.name = std::move(name),
          .args = {"in.txt", "out.txt"},
          .files = {{"cuegap.cfg", config}, {"in.txt", in}},
          .out = echo("in.txt", "out.txt") + summary(inserted),
          .expect = {{"out.txt", out}}};
}

// Used to fill the configuration up to its limit: lines(100, "S") runs from S0: to S99:, and
// lines(101, "S") adds S100:, which is one too many.
std::string lines(int count, const std::string& stem) {
  std::string text;
  // The colon ends the number, so that no string is the beginning of another. Without it S10 would
  // match the line S100:, and the row with 100 strings could not show that a line outside the set
  // gets no pair.
  for (int i = 0; i < count; ++i) text += stem + std::to_string(i) + ":\r\n";
  return text;
}

// Tells the matching modes apart with two near matches. "  Chapter 7" fits the string "Chapter"
// only once leading white bytes are trimmed; in exact mode the string needs the two spaces as
// well. "chapter 8" does not fit it in either mode, because letter case counts.
const std::string kChapters = "Intro\r\n  Chapter 7\r\nText\r\nchapter 8\r\nText\r\n";
// kChapters with CR LF added after its second line and nowhere else. Both are written out by hand,
// so a change to one has to be made in the other.
const std::string kChapter7Apart = "Intro\r\n  Chapter 7\r\n\r\nText\r\nchapter 8\r\nText\r\n";
// The longest -C name that is taken. Such a file does not exist in the row, so status 4 for
// failing to open it proves that the name passed the length check; one more c gives 80 bytes and
// status 255.
const std::string kLong79(79, 'c');
// More than 40 times the largest buffer that -B allows, 25000 bytes, so a line of this length can
// never fit in it whole. It must still be judged by its beginning and get its pair only after its
// real end.
const std::string kMiB(std::size_t{1} << 20, 'x');

}  // namespace

// The statuses show how far a run got: 255 is a bad argument, 1 no arguments, a clash of names or
// a failed write, 4 the configuration, 2 the input, 5 too many or too large start strings. With
// configuration and input both missing the status is 4, so the configuration is opened first. A
// configuration that cannot be opened leaves no output file, but one that fails while being read
// leaves an empty one: its strings are read only after the output has been created.
const std::vector<Case>& cases() {
  // A configuration line is a comment when its first three bytes are REM in any letter case, so
  // REMARK is one, while Re and a REM behind two spaces are start strings. Normally both sides are
  // trimmed and the string has to begin the line; with -E the stored line counts whole, its line
  // end included. The pair is held back until a line of text follows: a blank line replaces it,
  // the end of input drops it, and it is CR LF even among LF lines.
  static const std::vector<Case> rows = with_frame_rows(
      {
          // The configuration file.
          quiet("empty configuration copies the input", {}, "", kChapters, kChapters),
          counted("only comments and blank lines: nothing inserted",
                  "REM Chapter\r\n\r\n \t \r\nrem Chapter\nREMARK\n", kChapters, kChapters, 0),
          quiet("rem, Rem and REMARK are comments", {}, "rem\nRem Intro\nREMARK\n",
                "rem\nx\nRem Intro\nx\nREMARK s\nx\n", "rem\nx\nRem Intro\nx\nREMARK s\nx\n"),
          quiet("two spaces then REM is a start string", {}, "  REM\n", "REM x\nText\n",
                "REM x\n\r\nText\n"),
          quiet("R E and a line end is a start string", {}, "RE\r\n", "REPORT\r\nText\r\n",
                "REPORT\r\n\r\nText\r\n"),
          quiet("comment test needs three bytes", {}, "Re", "Red\nText\n", "Red\n\r\nText\n"),
          quiet("a configuration line of high bytes is a start string", {}, "\xe9\xff \r\n\xb0\n",
                "a\r\n \xe9\xff x\r\nb\r\n\xb0\r\nc", "a\r\n \xe9\xff x\r\n\r\nb\r\n\xb0\r\n\r\nc"),
          quiet("a zero byte ends a configuration line", {}, "\0Intro\nTe\0xt\n"s,
                "Intro\nTexas\nz\n", "Intro\nTexas\n\r\nz\n"),
          counted("duplicate strings give one pair a line", "Chapter\r\nChapter\r\n", kChapters,
                  kChapter7Apart, 1),
          quiet("a configuration line longer than B - 1 is one start string", {"-B1000"},
                std::string(1500, 'x') + "\n",
                std::string(600, 'x') + "\nText\n" + std::string(1500, 'x') + "7\nText\n",
                std::string(600, 'x') + "\nText\n" + std::string(1500, 'x') + "7\n\r\nText\n"),
          quiet("a start string of 600 kB matches a line across blocks", {"-B1000"},
                std::string(" ").append(600000, 'q') + "\n",
                std::string(599999, 'q') + "\nText\n" + std::string(600001, 'q') + "\nText\n",
                std::string(599999, 'q') + "\nText\n" + std::string(600001, 'q') + "\n\r\nText\n"),

          // Exact mode: the line as read begins with the string as stored.
          quiet("exact: CR LF string matches only the same line", {"-E"}, "Chapter\r\n",
                "Chapter\r\nA\r\nChapter\nB\r\nChapter 1\r\nC\r\n  Chapter\r\nD\r\n",
                "Chapter\r\n\r\nA\r\nChapter\nB\r\nChapter 1\r\nC\r\n  Chapter\r\nD\r\n"),
          quiet("exact: LF string matches only LF lines", {"-E"}, "Chapter\n",
                "Chapter\r\nA\nChapter\nB\n", "Chapter\r\nA\nChapter\n\r\nB\n"),
          quiet("exact: a last line without line end matches as a prefix", {"-e"}, "X\nChapter",
                "Chapter 1\r\nA\r\nChapters\nB\r\n  Chapter\r\nC\r\n",
                "Chapter 1\r\n\r\nA\r\nChapters\n\r\nB\r\n  Chapter\r\nC\r\n"),
          quiet("exact: the Chapter example does not match", {"-E"}, "Chapter", kChapters,
                kChapters),
          quiet("exact: leading white bytes of the string count", {"-E"}, "  Chapter", kChapters,
                kChapter7Apart),
          quiet("byte 26 on a line of its own is blank", {"-E"}, "Chapter\r\n\x1a",
                "Chapter\r\nA\r\n\x1a"
                "B\r\nC\r\n",
                "Chapter\r\n\r\nA\r\n\x1a"
                "B\r\nC\r\n"),
          quiet("exact: byte 26 behind the text stays in the string", {"-E"}, "Chapter\x1a",
                "Chapter 1\r\nA\r\nChapter\x1a\r\nB\r\n",
                "Chapter 1\r\nA\r\nChapter\x1a\r\n\r\nB\r\n"),

          // Outside exact mode: both sides trimmed, compared byte for byte.
          counted("the Chapter example", "Chapter\r\n", kChapters, kChapter7Apart, 1),
          quiet("trimmed: byte 26 behind the text is trimmed", {}, "Chapter\x1a", kChapters,
                kChapter7Apart),
          quiet("a shorter line does not match", {}, "Chapter\n", "Chap\nText\n", "Chap\nText\n"),
          quiet("white space inside the text must match", {}, "Chapter 7\n",
                "Chapter  7\nA\nChapter\t7\nB\nChapter 7\nC\n",
                "Chapter  7\nA\nChapter\t7\nB\nChapter 7\n\r\nC\n"),
          quiet("white bytes around the string do not count, high bytes do", {}, "Chapter \r\n",
                "Chapters\r\nA\r\n\xe9 Chapter\xff\r\nB\r\n",
                "Chapters\r\n\r\nA\r\n\xe9 Chapter\xff\r\nB\r\n"),
          quiet("\"\xc3\x9c"
                "ber\" does not match \"ber\"",
                {}, "ber\n",
                "\xc3\x9c"
                "ber 1\nA\nber 2\nB\n",
                "\xc3\x9c"
                "ber 1\nA\nber 2\n\r\nB\n"),
          quiet("leading blanks of the string do not count", {}, "   \tChapter\n", kChapters,
                kChapter7Apart),
          counted("a line matching two strings gets one pair", "Intro\nIn\n", "Intro\nText\n",
                  "Intro\n\r\nText\n", 1),
          quiet("a zero byte ends the judged text, the bytes pass", {}, "Chapter\n",
                "Cha\0pter\nA\nChapter\0x\nB\n"s, "Cha\0pter\nA\nChapter\0x\n\r\nB\n"s),

          // The separation loop and the count.
          counted("matching lines in a row: a pair between each", "Chapter\n",
                  "Chapter 1\nChapter 2\nChapter 3\nText\n",
                  "Chapter 1\n\r\nChapter 2\n\r\nChapter 3\n\r\nText\n", 3),
          counted("a matching last line adds nothing", "Chapter\n", "Text\nChapter 9",
                  "Text\nChapter 9", 0),
          counted("a blank line is the separation", "Chapter\n",
                  "Chapter 1\n\nChapter 2\n \t\r\nText\nMore\n",
                  "Chapter 1\n\nChapter 2\n \t\r\nText\nMore\n", 0),
          quiet("a line of high bytes is text: the pair goes before it", {}, "Chapter\n",
                "Chapter 1\n\xe9\xb0 \nText\n", "Chapter 1\n\r\n\xe9\xb0 \nText\n"),
          quiet("-B1000: a matching line of 1500 bytes gets one pair, after it", {"-B1000"}, "xx\n",
                std::string(1500, 'x') + "\r\nnext\r\n",
                std::string(1500, 'x') + "\r\n\r\nnext\r\n"),
          quiet("600 kB of leading white do not count", {"-B1000"}, "Chapter\n",
                std::string(600000, '\t') + "Chapter 9\nnext\n",
                std::string(600000, '\t') + "Chapter 9\n\r\nnext\n"),
          quiet("empty input", {}, "Chapter\n", "", ""),
          // Found by fuzzing: the 999 bytes end where a group of 64 of the
          // line feed scan begins, and the LF after them was not seen.
          quiet("the line end after 999 bytes is seen, the line judged whole", {"-B1000"}, "b\n",
                std::string(24, 'a') + "\n" + std::string(999, 'b') + "\n" + std::string(71, 'c') +
                    "\n",
                std::string(24, 'a') + "\n" + std::string(999, 'b') + "\n\r\n" +
                    std::string(71, 'c') + "\n"),

          // Only a line's bytes before its first zero byte are kept, so zero
          // bytes without end cost nothing; a string that memory cannot hold
          // is refused.
          {.name = "a start string and 12 MB of zero bytes, in bounded memory",
           .args = {"-Q", "in.txt", "out.txt"},
           .files = {{"in.txt", kChapters}},
           .setup = "{ printf '  Chapter'; head -c 12000000 /dev/zero; } >cuegap.cfg",
           .expect = {{"out.txt", kChapter7Apart}},
           .memory_kib = 20000,
           .platform = Platform::kLinux},
          {.name = "a start string of 16 MB beyond the memory: status 5",
           .args = {"-Q", "in.txt", "out.txt"},
           .files = {{"in.txt", kChapters}},
           .setup = "head -c 16000000 /dev/zero | tr '\\0' x >cuegap.cfg",
           .status = 5,
           .out = "Error allocating memory for config strings.\n",
           .expect = {{"out.txt", ""}},
           .memory_kib = 20000,
           .platform = Platform::kLinux},

          // 100 start strings fit; a 101st is refused, also in quiet mode.
          quiet("100 start strings", {}, lines(100, "S"), "S99: x\nT\nS0:\nU\nS100:\nV\n",
                "S99: x\n\r\nT\nS0:\n\r\nU\nS100:\nV\n"),
          {.name = "101 start strings",
           .args = {"-Q", "in.txt", "out.txt"},
           .files = {{"cuegap.cfg", lines(101, "S")}, {"in.txt", "x\n"}},
           .status = 5,
           .out = "More than 100 start strings in configuration file: cuegap.cfg\n",
           .expect = {{"out.txt", ""}}},

          // Names and the configuration file's name.
          {.name = "echo lines, derived name and summary",
           .args = {"in.txt"},
           .files = {{"cuegap.cfg", "Chapter\r\n"}, {"in.txt", kChapters}},
           .out = echo("in.txt", "in.cgp") + summary(1),
           .expect = {{"in.cgp", kChapter7Apart}}},
          {.name = "-C names the configuration file",
           .args = {"in.txt", "-Csub/my.cfg", "out.txt"},
           .files = {{"sub/my.cfg", "Chapter\r\n"}, {"in.txt", kChapters}},
           .out = echo("in.txt", "out.txt", "sub/my.cfg") + summary(1),
           .expect = {{"out.txt", kChapter7Apart}}},
          {.name = "every letter after / in its switch's form is that switch, any name after /C",
           .args = {"/e", "/b1000", "/p", "/q", "/Ccues.cfg", "in.txt", "out.txt"},
           .files = {{"cues.cfg", "Chapter\n"}, {"in.txt", "Chapter\nx\n Chapter\ny\n"}},
           .expect = {{"out.txt", "Chapter\n\r\nx\n Chapter\ny\n"}}},
          {.name = "-C alone gives the default",
           .args = {"in.txt", "-Cother", "-c", "out.txt"},
           .files = {{"cuegap.cfg", ""}, {"in.txt", "a\n"}},
           .out = echo("in.txt", "out.txt") + summary(0),
           .expect = {{"out.txt", "a\n"}}},
          {.name = "a -C name of 79 bytes is taken",
           .args = {"-Q", "in.txt", "-C" + kLong79},
           .files = {{"in.txt", "a\n"}},
           .status = 4,
           .out = "Cannot open configuration file: " + kLong79 + "\n"},
          {.name = "a -C name of 80 bytes is refused",
           .args = {"in.txt", "-C" + kLong79 + "c"},
           .status = 255,
           .out = "Configuration file name must be at most 79 characters\n"},
          {.name = "-Q before a long -C name silences it",
           .args = {"-Q", "in.txt", "-C" + kLong79 + "c"},
           .status = 255},
          {.name = "missing configuration file",
           .args = {"in.txt"},
           .files = {{"in.txt", "a\n"}},
           .status = 4,
           .out = echo("in.txt", "in.cgp") + "Cannot open configuration file: cuegap.cfg\n",
           .expect = {{"in.cgp", std::nullopt}}},
          {.name = "missing configuration and input, quiet",
           .args = {"-Q", "nofile"},
           .status = 4,
           .out = "Cannot open configuration file: cuegap.cfg\n",
           .expect = {{"nofile.cgp", std::nullopt}}},
          {.name = "a directory is no configuration file",
           .args = {"-Q", "in.txt", "-Cd"},
           .files = {{"in.txt", "a\n"}},
           .setup = "mkdir d",
           .status = 4,
           .out = "Cannot open configuration file: d\n",
           .expect = {{"in.cgp", std::nullopt}}},
          {.name = "a read error in the configuration file",
           .args = {"-Q", "in.txt", "out.txt", "-C/proc/self/mem"},
           .files = {{"in.txt", "a\n"}},
           .status = 4,
           .err = "Error reading /proc/self/mem: Input/output error\n",
           .expect = {{"out.txt", ""}},
           .platform = Platform::kLinux},
          {.name = "the output never overwrites the configuration file",
           .args = {"in.txt", "cuegap.cfg"},
           .files = {{"cuegap.cfg", "Chapter\n"}, {"in.txt", "a\n"}},
           .status = 1,
           .out = echo("in.txt", "cuegap.cfg") +
                  "Error: Output file has same name as configuration file\n",
           .expect = {{"cuegap.cfg", "Chapter\n"}}},
          {.name = "nor through a link, quiet",
           .args = {"-Q", "in.txt", "out.txt", "-Cdir/../cfg"},
           .files = {{"cfg", "Chapter\n"}, {"in.txt", "a\n"}},
           .setup = "mkdir dir && ln cfg out.txt",
           .status = 1,
           .expect = {{"cfg", "Chapter\n"}}},
          // Standard output as the configuration: > has emptied it already,
          // >> would append the output to it.
          {.name = "standard output on the configuration file (>) is refused",
           .args = {"-P", "in.txt", "-Ccues.cfg"},
           .files = {{"cues.cfg", ""}, {"in.txt", kChapters}},
           .status = 1,
           .err = "Error: Output file has same name as configuration file\n",
           .expect = {{"cues.cfg", ""}},
           .out_file = "cues.cfg"},
          {.name = "standard output appending to the configuration file (>>) is refused",
           .args = {"-P", "-Q", "in.txt", "-Ccues.cfg"},
           .files = {{"cues.cfg", "Chapter\n"}, {"in.txt", kChapters}},
           .status = 1,
           .expect = {{"cues.cfg", "Chapter\n"}},
           .out_file = "cues.cfg",
           .out_append = true},
          // Read as the configuration, a pipe or FIFO would give it the input.
          {.name = "-C/dev/stdin on a pipe that is the input is refused",
           .args = {"-P", "-C/dev/stdin"},
           .in = kChapters,
           .status = 1,
           .err = "Error: Input file has same name as configuration file\n",
           .platform = Platform::kLinux},
          {.name = "a FIFO as input and configuration is refused before it is opened",
           .args = {"-P", "ff", "-Cff"},
           .setup = "mkfifo ff",
           .status = 1,
           .err = "Error: Input file has same name as configuration file\n",
           .platform = Platform::kLinux},
          {.name = "-C/dev/stdin on a regular file is read apart from the input",
           .args = {"-P", "-C/dev/stdin"},
           .files = {{"in.txt", "Chapter 1\nText\n"}},
           .in_file = "in.txt",
           .out = "Chapter 1\n\r\nText\n",
           .platform = Platform::kLinux},
          {.name = "the same name is refused before the configuration is opened",
           .args = {"a", "a"},
           .files = {{"a", "keep"}},
           .status = 1,
           .out = kBanner + "Error: Output file has same name as input file\n",
           .expect = {{"a", "keep"}}},

          // The frame's messages and statuses in cuegap's row.
          {.name = "no arguments", .args = {}, .status = 1, .out = kUsage},
          {.name = "unknown letter", .args = {"-X", "in.txt"}, .status = 255, .out = kUsage},
          {.name = "third name", .args = {"a", "b", "c"}, .status = 255, .out = kUsage},
          {.name = "buffer size out of range",
           .args = {"-B999", "in.txt"},
           .status = 255,
           .out = "Buffer size must be 1000 - 25000\n"},
          {.name = "missing input",
           .args = {"-Q", "nofile"},
           .files = {{"cuegap.cfg", ""}},
           .status = 2,
           .out = "Cannot open input file: nofile\n",
           .expect = {{"nofile.cgp", std::nullopt}}},
          {.name = "a read error in the input: message, status 2, summary",
           .args = {"/proc/self/mem", "out.txt"},
           .files = {{"cuegap.cfg", "a\n"}},
           .status = 2,
           .out = echo("/proc/self/mem", "out.txt") + summary(0),
           .err = "Error reading /proc/self/mem: Input/output error\n",
           .expect = {{"out.txt", ""}},
           .platform = Platform::kLinux},

          // Pipe mode, and standard input's text mode.
          {.name = "pipe mode is quiet, drops CR and stops at byte 26",
           .args = {"-P"},
           .files = {{"cuegap.cfg", "Chapter\r\n"}},
           .in = kChapters + "\x1a"
                             "Chapter 9\r\n",
           .out = "Intro\n  Chapter 7\n\r\nText\nchapter 8\nText\n"},
          {.name = "pipe mode, exact: the CR of the string stays",
           .args = {"-P", "-E"},
           .files = {{"cuegap.cfg", "Chapter\r\nIntro\n"}},
           .in = "Intro\r\nChapter\r\nText\r\n",
           .out = "Intro\n\r\nChapter\nText\n"},
          {.name = "pipe mode with an output name shows the summary",
           .args = {"-P", "", "out.txt"},
           .files = {{"cuegap.cfg", "Chapter\r\n"}},
           .in = kChapters,
           .out = echo("", "out.txt") + summary(1),
           .expect = {{"out.txt", "Intro\n  Chapter 7\n\r\nText\nchapter 8\nText\n"}}},

          // A failed write ends the run with status 1 and no summary.
          {.name = "output on /dev/full",
           .args = {"in.txt", "/dev/full"},
           .files = {{"cuegap.cfg", "Chapter\r\n"}, {"in.txt", kChapters}},
           .status = 1,
           .out = echo("in.txt", "/dev/full"),
           .err = "fputc: No space left on device\n",
           .platform = Platform::kLinux},

          // Faults: lines far beyond the buffer, nothing to read, a reader that
          // goes away.
          quiet("a matching line of 1 MiB gets one pair, after it", {}, "xx\n",
                kMiB + "\r\nnext\r\n", kMiB + "\r\n\r\nnext\r\n"),
          {.name = "a line of 1 MiB from standard input",
           .args = {"-P"},
           .files = {{"cuegap.cfg", "Chapter\n"}},
           .in = "Chapter 1\r\n" + kMiB + "\r\nChapter 2\r\nnext\r\n",
           .out = "Chapter 1\n\r\n" + kMiB + "\nChapter 2\n\r\nnext\n"},
      },
      {.banner = kBanner,
       .usage = kUsage,
       .extension = ".cgp",
       .input_fails = 2,
       .files = {{"cuegap.cfg", "Chapter\n"}},
       .console_into_dev_stdout = echo("in.txt", "/dev/stdout") + summary(0),
       .pending_line = "Chapter 1\n",
       .slash_paths = {"/Bx", "/Ex", "/Px", "/Qx"}});
  // Besides the texts, the frame rows get a configuration file, because cuegap ends with status 4
  // without one. Its string Chapter matches the pending line "Chapter 1\n", whose pair would wait
  // for a next line. Standard input loses its CRs and the configuration does not, so in exact pipe
  // mode the stored "Chapter\r\n" can match no line, while "Intro\n" matches a line sent as
  // "Intro\r\n".
  return rows;
}
