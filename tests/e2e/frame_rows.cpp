/*
 * Builds the test rows that several command-line programs share, each a Case with arguments,
 * files, limits and expected results. A program describes itself in one FrameTexts, and
 * with_frame_rows or with_stream_rows appends the shared rows to the program's own. frame_rows and
 * stream_rows first write their rows as if the program needed no switches or files of its own; a
 * closing loop then names the group and adds texts.switches and texts.files. Rows must be in the
 * vector before that loop runs, so the held white rows and the '/' path rows are pushed ahead of
 * it.
 */
#include "tests/e2e/frame_rows.h"

#include <csignal>

namespace {

// 1,048,576 bytes without a line feed, for the rows whose reader takes one byte and leaves. A
// Linux pipe holds 64 KiB by default, so the program cannot hand over everything before the reader
// is gone; a short input would fit into the pipe and the run could end with success.
const std::string kMiB(std::size_t{1} << 20, 'x');

// White that alternates, a run a byte: far more runs than memory holds.
std::string alternating_white() {
  std::string white;
  // 600,000 turns of two bytes give 1,200,000 bytes and as many runs, as no byte equals the one
  // before it. The length also serves the row with file_kib 256: 262,144 bytes cannot take even
  // one byte for each run.
  for (int i = 0; i < 600000; ++i) white += " \t";
  return white;
}

// The white bytes that begin the line after a pending pair, held until the
// line's first other byte tells whether the pair goes before them. Memory
// holds a few runs of them; the rest go to a temporary file, and where that
// cannot be had or written, the run writes all before them and fails.
std::vector<Case> held_white_rows(const FrameTexts& texts) {
  const std::string white = alternating_white();
  // The x is the first byte that is not white, so it decides for the pair: "short\n" + white +
  // "x\n" must come out as "short\n" + "\r\n" + white + "x\n". The blank line row has a line feed
  // in that place instead, and its output equals its input.
  const std::string in = texts.pending_line + white + "x\n";
  // The two failing rows expect pending_line alone, neither the pair nor any of the white, because
  // the run ends before the choice between them is made. TMPDIR=nodir fails since nothing creates
  // that directory, while the first row makes its own with mkdir. Going past a file size limit
  // raises SIGXFSZ, which by default kills the process, so status 1 with a message also shows that
  // the signal did not end the run.
  return {
      {.name = "held white through a temporary file in TMPDIR, in bounded memory",
       .args = {"-P", "white.txt"},
       .files = {{"white.txt", in}},
       .setup = "mkdir tmp",
       .out = texts.pending_line + "\r\n" + white + "x\n",
       .memory_kib = 20000,
       .env = {"TMPDIR=tmp"},
       .platform = Platform::kLinux},
      {.name = "held white of a blank line through a temporary file: no pair",
       .args = {"-P", "white.txt"},
       .files = {{"white.txt", texts.pending_line + white + "\nx\n"}},
       .out = texts.pending_line + white + "\nx\n",
       .platform = Platform::kLinux},
      {.name = "held white with a TMPDIR that does not exist: all before it, then status 1",
       .args = {"-P", "white.txt"},
       .files = {{"white.txt", in}},
       .status = 1,
       .out = texts.pending_line,
       .err = "Error writing temporary file: No such file or directory\n",
       .memory_kib = 20000,
       .env = {"TMPDIR=nodir"},
       .platform = Platform::kLinux},
      {.name = "held white past the file size limit: all before it, status 1, no signal",
       .args = {"-P", "white.txt"},
       .files = {{"white.txt", in}},
       .status = 1,
       .out = texts.pending_line,
       .err = "Error writing temporary file: File too large\n",
       .file_kib = 256,
       .platform = Platform::kLinux},
  };
}

// What the program says, in pipe mode, of an input that cannot be opened.
std::string pipe_cannot_open(const FrameTexts& texts, const std::string& name) {
  std::string text = texts.pipe_cannot_open_input;
  // The 6 is the length of "nofile", the name that the message in texts must carry to be adapted:
  // with "/zz.txt" the default becomes "Cannot open input file: /zz.txt\n". A message without it,
  // an empty one included, is returned unchanged; without the test for npos, replace would throw
  // std::out_of_range.
  if (std::size_t at = text.find("nofile"); at != std::string::npos) text.replace(at, 6, name);
  return text;
}

}  // namespace

std::vector<Case> frame_rows(const FrameTexts& texts) {
  // Expected only in rows that run without -Q. Under -Q the same refusal shows in status 1 and the
  // untouched file, and those rows give no text.
  const std::string same = "Error: Output file has same name as input file\n";
  // A name that already ends in the program's extension derives to itself: with ".gpn", X.gpn
  // gives X.gpn. One argument is thus enough to make input and output the same file.
  const std::string derived = "X" + texts.extension;
  // Designators must follow the order in which Case declares its members, or the table does not
  // compile. An output that cannot be opened ends with 3, a refusal or a failed write with 1, and
  // a failed input with the program's own input_fails. Refused rows expect "keep\n" afterwards,
  // which would be lost if the output were truncated before the comparison. Reading /proc/self/mem
  // fails at once, as address 0 is not mapped, yet out.txt is there and empty: the output is
  // opened before the first read. Of 300,000 bytes under a 64 KiB limit, exactly 65,536 arrive.
  std::vector<Case> rows = {
      {.name = "missing input",
       .args = {"-Q", "nofile"},
       .status = texts.input_fails,
       .out = "Cannot open input file: nofile\n",
       .expect = {{"nofile" + texts.extension, std::nullopt}}},
      {.name = "a directory is no input",
       .args = {"-Q", "d"},
       .setup = "mkdir d",
       .status = texts.input_fails,
       .out = "Cannot open input file: d\n",
       .expect = {{"d" + texts.extension, std::nullopt}}},
      {.name = "output in a missing directory",
       .args = {"-Q", "in.txt", "no/out.txt"},
       .files = {{"in.txt", "a\n"}},
       .status = 3,
       .out = (texts.usage_before_output_failure ? texts.usage : "") +
              "Cannot open output file: no/out.txt\n"},
      {.name = "derived name equal to the input",
       .args = {derived},
       .files = {{derived, "keep\n"}},
       .status = 1,
       .out = texts.banner + same,
       .expect = {{derived, "keep\n"}}},
      {.name = "same file through ./",
       .args = {"-Q", "a", "./a"},
       .files = {{"a", "keep\n"}},
       .status = 1,
       .expect = {{"a", "keep\n"}}},
      {.name = "same file through a hard link",
       .args = {"a", "b"},
       .files = {{"a", "keep\n"}},
       .setup = "ln a b",
       .status = 1,
       .out = texts.banner + same,
       .expect = {{"a", "keep\n"}}},
      {.name = "same file through a symlink",
       .args = {"-Q", "a", "b"},
       .files = {{"a", "keep\n"}},
       .setup = "ln -s a b",
       .status = 1,
       .expect = {{"a", "keep\n"}},
       .platform = Platform::kLinux},
      {.name = "pipe mode reading the output file",
       .args = {"-P", "-Q", "", "a"},
       .files = {{"a", "keep\n"}},
       .in_file = "a",
       .status = 1,
       .expect = {{"a", "keep\n"}}},
      {.name = "a read that fails is no end of the input",
       .args = {"-Q", "/proc/self/mem", "out.txt"},
       .status = texts.input_fails,
       .err = "Error reading /proc/self/mem: Input/output error\n",
       .expect = {{"out.txt", ""}},
       .platform = Platform::kLinux},
      {.name = "an output past the file size limit is a failed write, no signal",
       .args = {"-Q", "in.txt", "out.txt"},
       .files = {{"in.txt", std::string(300000, 'x')}},
       .status = 1,
       .err = "fputc: File too large\n",
       .expect = {{"out.txt", std::string(65536, 'x')}},
       .file_kib = 64,
       .platform = Platform::kLinux},
      {.name = "output on /dev/full",
       .args = {"-Q", "in.txt", "/dev/full"},
       .files = {{"in.txt", "a\nb\n"}},
       .status = 1,
       .err = "fputc: No space left on device\n",
       .platform = Platform::kLinux},
      {.name = "standard output on /dev/full",
       .args = {"-P"},
       .in = "a\nb\n",
       .status = 1,
       .err = "fputc: No space left on device\n",
       .out_file = "/dev/full",
       .platform = Platform::kLinux},
      {.name = "an empty standard input", .args = {"-P"}},
      {.name = "a reader that goes away ends the run by SIGPIPE",
       .args = {"-P"},
       .in = kMiB,
       .status = 128 + SIGPIPE,
       .out = "x",
       .out_read_limit = 1,
       .platform = Platform::kLinux},
      {.name = "with SIGPIPE ignored, a reader that goes away is a failed write",
       .args = {"-P"},
       .in = kMiB,
       .status = 1,
       .out = "x",
       .err = "fputc: Broken pipe\n",
       .out_read_limit = 1,
       .sigpipe_ignored = true,
       .platform = Platform::kLinux},
      // On both systems: a path from the root is a name, and names are UTF-8
      // as typed, which Windows hands over only as its code page allows.
      {.name = "a path from the root is a name",
       .args = {"-Q", "/nodir/in.txt"},
       .status = texts.input_fails,
       .out = "Cannot open input file: /nodir/in.txt\n"},
      {.name = "a name in UTF-8 and the name derived from it",
       .args = {"-Q", "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.b.txt"},
       .files = {{"Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.b.txt", ""}},
       .expect = {{"Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac" + texts.extension, ""}}},

      // What Windows adds: its separators and drive letters in names, its
      // names for one file, and the failed write of a pipe without a reader.
      {.name = "the derived name replaces what follows the first dot after the last \\",
       .args = {"-Q", "sub.d\\a.b.c"},
       .files = {{"sub.d/a.b.c", ""}},
       .expect = {{"sub.d/a" + texts.extension, ""}, {"sub" + texts.extension, std::nullopt}},
       .platform = Platform::kWindows},
      // The row's directory is on Z:, Wine's drive of the Linux root.
      {.name = "the derived name of D:a.b.c is D:a",
       .args = {"-Q", "Z:a.b.c"},
       .files = {{"a.b.c", ""}},
       .expect = {{"a" + texts.extension, ""}},
       .platform = Platform::kWindows},
      {.name = "\\\\server\\share\\x is a name, no switch",
       .args = {"-Q", "\\\\server\\share\\x"},
       .status = texts.input_fails,
       .out = "Cannot open input file: \\\\server\\share\\x\n",
       .platform = Platform::kWindows},
      {.name = "C:\\x is a name, no switch",
       .args = {"-Q", "in.txt", "C:\\nodir\\out.txt"},
       .files = {{"in.txt", "a\n"}},
       .status = 3,
       .out = (texts.usage_before_output_failure ? texts.usage : "") +
              "Cannot open output file: C:\\nodir\\out.txt\n",
       .platform = Platform::kWindows},
      {.name = "same file in another letter case",
       .args = {"-Q", "a", "A"},
       .files = {{"a", "keep\n"}},
       .status = 1,
       .expect = {{"a", "keep\n"}},
       .platform = Platform::kWindows},
      {.name = "same file through .\\ and a directory's ..",
       .args = {"-Q", "sub\\a", ".\\sub\\..\\sub\\a"},
       .files = {{"sub/a", "keep\n"}},
       .status = 1,
       .expect = {{"sub/a", "keep\n"}},
       .platform = Platform::kWindows},
      // The system's text as Wine words it.
      {.name = "a reader that goes away is a failed write",
       .args = {"-P"},
       .in = kMiB,
       .status = 1,
       .out = "x",
       .err = "fputc: Pipe not connected.\n",
       .out_read_limit = 1,
       .platform = Platform::kWindows},
  };
  // An empty pending_line means that the program puts no pairs, so there is no held white to test.
  // These rows join before the loop below because they need its prefix, switches and files as
  // well.
  if (!texts.pending_line.empty())
    for (Case& row : held_white_rows(texts)) rows.push_back(std::move(row));
  // By reference, since each row is changed in place; a copy would lose the additions.
  for (Case& row : rows) {
    row.name = "frame: " + row.name;
    // The program's switches go in front and the row's arguments keep their order behind them:
    // switches {"s"} and {"-Q", "nofile"} give {"s", "-Q", "nofile"}. With no switches the
    // arguments stay as written.
    row.args.insert(row.args.begin(), texts.switches.begin(), texts.switches.end());
    row.files.insert(row.files.end(), texts.files.begin(), texts.files.end());
  }
  return rows;
}

std::vector<Case> stream_rows(const FrameTexts& texts) {
  const std::string same = "Error: Output file has same name as input file\n";
  // The optional tells "not set", meaning that the bytes pass unchanged, from a program whose
  // expected output is really empty.
  const std::string dos_out = texts.dos_out.value_or(kDosText);
  // The banner must hold a character other than a line feed, or substr throws. "\nGaplin v1.0\n\n"
  // becomes "Gaplin v1.0\n\n" here.
  std::string name_line = texts.banner.substr(texts.banner.find_first_not_of('\n'));
  // Keeps the first line with its line feed: in the example find gives 11 and 12 characters stay.
  // A banner without a line feed after the name would leave nothing, because npos + 1 is 0.
  name_line.resize(name_line.find('\n') + 1);
  // In pipe mode standard output carries data, so messages and the usage screen are expected in
  // .err; with two names the data has its own file and the usage screen stays in .out. The row
  // with both streams closed runs without -Q, so that there is console text which could land in
  // out.txt. The old text in o.txt is longer than dos_out, so a remainder of it would show. --help
  // is expected to win over the unknown -Z before it, while --version placed before --help prints
  // the version.
  std::vector<Case> rows = {
      {.name = "closed standard input: a named input is still read byte for byte",
       .args = {"-Q", "in.txt", "out.txt"},
       .files = {{"in.txt", kDosText}},
       .expect = {{"out.txt", dos_out}},
       .in_closed = true,
       .platform = Platform::kLinux},
      // Both closed, so that the output would take standard output's number.
      {.name = "closed standard input and output: the output file holds only the data",
       .args = {"in.txt", "out.txt"},
       .files = {{"in.txt", kDosText}},
       .expect = {{"out.txt", dos_out}},
       .in_closed = true,
       .out_closed = true,
       .platform = Platform::kLinux},
      {.name = "pipe mode appending to its named input is refused",
       .args = {"-P", "in.txt"},
       .files = {{"in.txt", kDosText}},
       .status = 1,
       .err = same,
       .expect = {{"in.txt", kDosText}},
       .out_file = "in.txt",
       .out_append = true},
      // Wine's cmd refuses to open one file for both standard streams.
      {.name = "pipe mode appending to its standard input is refused, quietly with -Q",
       .args = {"-P", "-Q"},
       .files = {{"in.txt", kDosText}},
       .in_file = "in.txt",
       .status = 1,
       .expect = {{"in.txt", kDosText}},
       .out_file = "in.txt",
       .out_append = true,
       .platform = Platform::kLinux},
      // Opened for writing and for reading by one run, a FIFO would wait for ever
      // on itself.
      {.name = "one FIFO by two names is refused",
       .args = {"-Q", "ff", "./ff"},
       .setup = "mkfifo ff",
       .status = 1,
       .platform = Platform::kLinux},
      {.name = "one device by two names is no same file",
       .args = {"-Q", "/dev/null", "null"},
       .setup = "ln -s /dev/null null",
       .platform = Platform::kLinux},
      {.name = "output named /dev/stdout: the data in the file, the console on standard error",
       .args = {"in.txt", "/dev/stdout"},
       .files = {{"in.txt", kDosText}, {"o.txt", "old text, longer than the output\n"}},
       .err = texts.console_into_dev_stdout,
       .expect = {{"o.txt", dos_out}},
       .out_file = "o.txt",
       .platform = Platform::kLinux},
      {.name = "pipe mode: an input that cannot be opened is told on standard error",
       .args = {"-P", "nofile"},
       .status = texts.input_fails,
       .err = texts.pipe_cannot_open_input},
      {.name = "pipe mode: the usage screen of a bad switch goes to standard error",
       .args = {"-P", "-"},
       .in = kDosText,
       .status = texts.bad_letter,
       .err = texts.usage},
      {.name = "pipe mode with two names: the usage screen stays on standard output",
       .args = {"-P", "in.txt", "out.txt", "-"},
       .status = texts.bad_letter,
       .out = texts.usage,
       .expect = {{"out.txt", std::nullopt}}},
      {.name = "a stack of 128 KiB is enough",
       .args = {"-Q", "in.txt", "out.txt"},
       .files = {{"in.txt", kDosText}},
       .expect = {{"out.txt", dos_out}},
       .stack_kib = 128,
       .platform = Platform::kLinux},
      {.name = "--help wins wherever it stands: the usage screen on standard output",
       .args = {"-P", "-Z", "nofile", "--help", "x", "y"},
       .out = texts.usage},
      {.name = "--version: the name line and the suite's",
       .args = {"--version", "--help"},
       .out = name_line + "txtidy 1.0\n"},
      {.name = "--version into a full disk: Error writing standard output",
       .args = {"--version"},
       .status = 1,
       .err = "Error writing standard output: No space left on device\n",
       .out_file = "/dev/full",
       .platform = Platform::kLinux},
      {.name = "--help into a full disk: Error writing standard output",
       .args = {"--help"},
       .status = 1,
       .err = "Error writing standard output: No space left on device\n",
       .out_file = "/dev/full",
       .platform = Platform::kLinux},
  };
  // Every letter of the program in a form its switch does not take, a letter
  // it has not, and '/' alone: each a name from the root, on Linux.
  std::vector<std::string> paths = texts.slash_paths;
  // Neither name may open as an input on the test machine: /zz.txt must not exist, and '/' is a
  // directory, which is refused like one. Gaplin's seven slash_paths make nine rows with these.
  paths.insert(paths.end(), {"/zz.txt", "/"});
  // -P sends the message to standard error, where it must name the path exactly as typed. Had the
  // argument been taken for a switch, the run would not report that name as an input.
  for (const std::string& path : paths)
    rows.push_back({.name = path + " is a path, no switch",
                    .args = {"-P", path},
                    .status = texts.input_fails,
                    .err = pipe_cannot_open(texts, path),
                    .platform = Platform::kLinux});
  // Runs after the path rows are in, so that they too get the prefix, as in "streams: /zz.txt is a
  // path, no switch", and the program's switches and files.
  for (Case& row : rows) {
    row.name = "streams: " + row.name;
    row.args.insert(row.args.begin(), texts.switches.begin(), texts.switches.end());
    row.files.insert(row.files.end(), texts.files.begin(), texts.files.end());
  }
  return rows;
}

// The rows come in by value and are moved on, so a caller that passes a temporary pays for no copy
// of the large inputs.
std::vector<Case> with_frame_rows(std::vector<Case> rows, const FrameTexts& texts) {
  for (Case& row : frame_rows(texts)) rows.push_back(std::move(row));
  // The stream rows are added here and not by frame_rows, so each of them appears once. After the
  // move, rows must not be used again.
  return with_stream_rows(std::move(rows), texts);
}

std::vector<Case> with_stream_rows(std::vector<Case> rows, const FrameTexts& texts) {
  for (Case& row : stream_rows(texts)) rows.push_back(std::move(row));
  return rows;
}
