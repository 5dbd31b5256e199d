// txtidy: the six transformations with the conventions of GNU tools. Every
// option of every command is held to its program's output for the same
// settings; then the filter forms, the usage errors, in place, --check and
// the counts.
#include "tests/e2e/case.h"

namespace {

// Indented lines, short lines, tabs, every kind of line end, start strings
// with white space before them, a zero byte and a last line without an end.
const std::string kSample =
    "MEMO\r\n"
    "        To: all staff\r\n"
    "Date: 3 March\n"
    "The canteen closes early on Friday, so lunch will be served from half\r\n"
    "past eleven; the kitchen is closed for the whole of the afternoon.\r\n"
    "\tItem\tQty\tPrice\r\n"
    "  Item 2a: the broken pane\r"
    "Action: Bob\n\r"
    "\r\n"
    "          From: the house office\r\n"
    "the end of the \0memo\r\n"s
    "Gr\xc3\xbc\xc3\x9f"
    "e, Ann. Thank you, Ann.";
// Written as starts.cfg by same(), and as cuegap.cfg in the row for the default name. The row that
// gives Date:, two spaces and Item, and Action: by -s is held to the run that reads this text, so
// the REM line and the empty line must add no separator to kSample. The line ends are mixed on
// purpose: neither a CR nor an LF may become part of a start string.
const std::string kStarts = "REM the start strings\r\n\r\nDate:\r\n  Item\r\nAction:\n";

// The row's run of txtidy on in.txt against its program's run in pipe mode.
Case same(std::string name, std::vector<std::string> args, std::vector<std::string> reference) {
  // Added last, so callers leave the FILE out of their arguments. A row that wants an option
  // behind the FILE has to append it to the finished Case.
  args.push_back("in.txt");
  // The first word is the program's name and must be there, or begin() + 1 would point past the
  // end. {"gaplin", "-L40"} becomes gaplin -P -L40 in.txt. Pipe mode matters: without it the
  // program would print its banner and summary and write a file, and its output could not be
  // compared with that of a filter.
  reference.insert(reference.begin() + 1, "-P");
  reference.push_back("in.txt");
  // No expected text is given: the output of the reference run takes its place, so a change to
  // kSample needs no new expectations here. The start file is laid down for commands that do not
  // read it as well, which keeps one set of files for the whole group.
  return {.name = std::move(name),
          .args = std::move(args),
          .files = {{"in.txt", kSample}, {"starts.cfg", kStarts}},
          .reference = std::move(reference)};
}

const std::string kTry = "\nTry 'txtidy margap --help' for more information.\n";

// A usage error: its message, the pointer to --help, status 2, nothing done.
Case usage(std::string name, std::vector<std::string> args, std::string message,
           std::string command = "margap") {
  // An empty command is for errors found before a command is known: the message then starts with
  // "txtidy: " and points to 'txtidy --help'. With the default it starts with "txtidy margap: "
  // and points to 'txtidy margap --help'.
  std::string prefix = command.empty() ? "txtidy" : "txtidy " + command;
  // The command parameter shapes only the message; the arguments are passed as given and must name
  // the command themselves, so keep the two in step. The file exists, which rules out a missing
  // input as the cause, and expecting its old content shows that nothing was rewritten.
  return {.name = std::move(name),
          .args = std::move(args),
          .files = {{"in.txt", "a\n"}},
          .status = 2,
          .err = prefix + ": " + message + "\nTry '" + prefix + " --help' for more information.\n",
          .expect = {{"in.txt", "a\n"}}};
}

// In place: FILE f.txt holds `in` and must hold `out` afterwards.
Case in_place(std::string name, std::vector<std::string> args, std::string in, std::string out) {
  // The name comes last and as a word of its own, so after a bare -i it is taken as the FILE and
  // not as a backup suffix.
  args.push_back("f.txt");
  // The command in .after runs once the program has ended and has to succeed: the leading ! turns
  // "grep found nothing" into success. ls needs -A because the temporary names begin with a dot,
  // as the pattern .txtidy-* in the SIGTERM row shows.
  return {.name = std::move(name),
          .args = std::move(args),
          .files = {{"f.txt", in}},
          .expect = {{"f.txt", out}},
          .after = "! ls -A | grep -q txtidy-"};
}

// For rows that rest on system error texts, /dev files, FIFOs, links, modes or shell tools. One
// example is the full disk: ulimit caps the size of a file far below the 200000 bytes that 100000
// line ends grow to, and ignoring XFSZ lets the write fail with "File too large" instead of the
// signal ending the program.
Case linux_only(Case row) {
  return only_on(Platform::kLinux, std::move(row));
}

// No temporary file is left in the directory.
const std::string kNoTemp = "! ls -A | grep -q txtidy-";

}  // namespace

// Defines the same function as the Swapsy table, so each table needs a program of its own. Nothing
// but this name leaves the file.
const std::vector<Case>& cases() {
  // Built once, on the first call. Rows that need a local variable or a change after a helper are
  // lambdas called on the spot. A run ended by a signal is expected as 128 plus its number: 141
  // for SIGPIPE, 143 for SIGTERM. In the SIGTERM row a background loop waits for the temporary
  // file to appear and then signals $$; that is still the shell's process number inside the
  // subshell, and exec hands this number on to txtidy. The 64 MiB input keeps the run going long
  // enough to be caught in the middle.
  static const std::vector<Case> rows = {
      // gaplin, every option at its ends and between.
      same("gaplin's defaults", {"gaplin"}, {"gaplin"}),
      same("gaplin -l40", {"gaplin", "-l40"}, {"gaplin", "-L40"}),
      same("gaplin --line-length=0: no line is short", {"gaplin", "--line-length=0"},
           {"gaplin", "-L0"}),
      same("gaplin --line-length 1000", {"gaplin", "--line-length", "1000"}, {"gaplin", "-L1000"}),
      same("gaplin -s 1", {"gaplin", "-s", "1"}, {"gaplin", "-S1"}),
      same("gaplin --percent=100", {"gaplin", "--percent=100"}, {"gaplin", "-S100"}),
      same("gaplin -l60 -s50", {"gaplin", "-l60", "-s50"}, {"gaplin", "-L60", "-S50"}),
      same("gaplin -n0: no line is short", {"gaplin", "-n0"}, {"gaplin", "-N0"}),
      same("gaplin --short-length=20", {"gaplin", "--short-length=20"}, {"gaplin", "-N20"}),
      same("gaplin --short-length=32767", {"gaplin", "--short-length=32767"},
           {"gaplin", "-N32767"}),
      same("gaplin -w counts the indent", {"gaplin", "-w", "-n12"}, {"gaplin", "-W", "-N12"}),
      same("gaplin --count-indent", {"gaplin", "--count-indent"}, {"gaplin", "-W"}),
      same("gaplin --buffer-size=1000", {"gaplin", "--buffer-size=1000"}, {"gaplin", "-B1000"}),
      // swapsy
      same("swapsy --find --replace", {"swapsy", "--find=Friday", "--replace=Thursday"},
           {"swapsy", "-F'Friday'", "-R'Thursday'"}),
      same("swapsy -f alone deletes", {"swapsy", "-f", "Ann"}, {"swapsy", "-F'Ann'"}),
      same("swapsy escapes: CR LF to LF", {"swapsy", "-f\\r\\n", "-r\\n"},
           {"swapsy", "-F13,10", "-R10"}),
      same("swapsy escapes: a tab and a backslash", {"swapsy", "-f", "\\t", "-r", "\\\\"},
           {"swapsy", "-F9", "-R92"}),
      same("swapsy \\xHH, one or two digits", {"swapsy", "-f\\x41\\x6e", "-r\\x9"},
           {"swapsy", "-F65,110", "-R9"}),
      same("swapsy -I", {"swapsy", "-I", "-f", "the "}, {"swapsy", "-I", "-F'the '"}),
      same("swapsy --ignore-case", {"swapsy", "--ignore-case", "-fMEMO", "-rnote"},
           {"swapsy", "-I", "-F'MEMO'", "-R'note'"}),
      same("swapsy finds a space", {"swapsy", "-f", " ", "-r", "_"}, {"swapsy", "-F32", "-R95"}),
      same("swapsy --buffer-size=1000", {"swapsy", "-fa", "--buffer-size=1000"},
           {"swapsy", "-F'a'", "-B1000"}),
      // cuegap
      same("cuegap --starts=FILE", {"cuegap", "--starts=starts.cfg"}, {"cuegap", "-Cstarts.cfg"}),
      same("cuegap --starts FILE --exact", {"cuegap", "--starts", "starts.cfg", "--exact"},
           {"cuegap", "-Cstarts.cfg", "-E"}),
      same("cuegap -e", {"cuegap", "-e", "--starts=starts.cfg"}, {"cuegap", "-E", "-Cstarts.cfg"}),
      same("cuegap -s, one by one", {"cuegap", "-s", "Date:", "-s", "  Item", "--start=Action:"},
           {"cuegap", "-Cstarts.cfg"}),
      same("cuegap --buffer-size=1000", {"cuegap", "--starts=starts.cfg", "--buffer-size=1000"},
           {"cuegap", "-Cstarts.cfg", "-B1000"}),
      {.name = "cuegap reads cuegap.cfg when given no start strings",
       .args = {"cuegap", "in.txt"},
       .files = {{"in.txt", kSample}, {"cuegap.cfg", kStarts}},
       .reference = {"cuegap", "-P", "in.txt"}},
      // margap
      same("margap's default column", {"margap"}, {"margap"}),
      same("margap -c0", {"margap", "-c0"}, {"margap", "-C0"}),
      same("margap -c 2", {"margap", "-c", "2"}, {"margap", "-C2"}),
      same("margap --column=1000", {"margap", "--column=1000"}, {"margap", "-C1000"}),
      [] {
        // same() has put in.txt at the end already, so the option is added to the finished row;
        // given as an argument here it would land before the FILE.
        Case row = same("margap --column 10, after the FILE", {"margap"}, {"margap", "-C10"});
        // The command line becomes margap in.txt --column 10, with name and value as two words,
        // and must give what -C10 gives.
        row.args.insert(row.args.end(), {"--column", "10"});
        return row;
      }(),
      same("margap --col=2, a long option by its start", {"margap", "--col=2"}, {"margap", "-C2"}),
      same("margap --buffer-size 25000", {"margap", "--buffer-size", "25000"},
           {"margap", "-B25000"}),
      // brkmul
      same("brkmul's default", {"brkmul"}, {"brkmul"}),
      same("brkmul -l0 joins the lines", {"brkmul", "-l0"}, {"brkmul", "-L0"}),
      same("brkmul --line-ends=2", {"brkmul", "--line-ends=2"}, {"brkmul", "-L2"}),
      same("brkmul -l 10", {"brkmul", "-l", "10"}, {"brkmul", "-L10"}),
      // colfill
      same("colfill's default", {"colfill"}, {"colfill"}),
      same("colfill -t0 deletes the tabs", {"colfill", "-t0"}, {"colfill", "-T0"}),
      same("colfill --tab-size=3", {"colfill", "--tab-size=3"}, {"colfill", "-T3"}),
      same("colfill --tab-size 200", {"colfill", "--tab-size", "200"}, {"colfill", "-T200"}),

      // The filter forms: standard input byte for byte, -, --, several FILEs.
      {.name = "no FILE reads standard input, CR and Ctrl-Z kept",
       .args = {"brkmul", "-l2"},
       .in = "a\r\nb\x1a\rc\n",
       .out = "a\r\n\r\nb\x1a\r\n\r\nc\r\n\r\n"},
      {.name = "- is standard input, among FILEs",
       .args = {"colfill", "-t1", "a.txt", "-", "b.txt"},
       .files = {{"a.txt", "\ta\n"}, {"b.txt", "\tb\n"}},
       .in = "\tin\n",
       .out = " a\n in\n b\n"},
      {.name = "several FILEs: each separated on its own",
       .args = {"margap", "-c1", "a.txt", "b.txt"},
       .files = {{"a.txt", " a\nb\n x"}, {"b.txt", "c\n"}},
       .out = " a\n\r\nb\n x"
              "c\n"},
      {.name = "-- ends the options: a FILE named -c3",
       .args = {"margap", "--", "-c3"},
       .files = {{"-c3", " a\nb\n"}},
       .out = " a\nb\n"},
      linux_only({.name = "a FILE that cannot be opened: the others are still done, status 1",
       .args = {"colfill", "-t2", "a.txt", "notes.txt", "b.txt"},
       .files = {{"a.txt", "\ta\n"}, {"b.txt", "\tb\n"}},
       .status = 1,
       .out = "  a\n  b\n",
       .err = "txtidy colfill: notes.txt: No such file or directory\n"}),
      linux_only({.name = "a directory: its read fails",
                  .args = {"colfill", "d", "a.txt"},
                  .files = {{"a.txt", "a\n"}},
                  .setup = "mkdir d",
                  .status = 1,
                  .out = "a\n",
                  .err = "txtidy colfill: d: Is a directory\n"}),
      linux_only({.name = "standard output as a FILE is refused, the others done",
                  .args = {"colfill", "o.txt", "a.txt"},
                  .files = {{"o.txt", "o\n"}, {"a.txt", "a\n"}},
                  .status = 1,
                  .err = "txtidy colfill: o.txt: input file is output\n",
                  .expect = {{"o.txt", "o\na\n"}},
                  .out_file = "o.txt",
                  .out_append = true}),
      linux_only({.name = "a full standard output ends the run, status 1",
                  .args = {"colfill", "a.txt", "a.txt"},
                  .files = {{"a.txt", "a\n"}},
                  .status = 1,
                  .err = "txtidy colfill: write error: No space left on device\n",
                  .out_file = "/dev/full"}),
      linux_only({.name = "a reader that goes away ends the run by SIGPIPE",
                  .args = {"colfill", "a.txt"},
                  .files = {{"a.txt", std::string(1 << 20, 'a')}},
                  .status = 128 + 13,
                  .out = std::string(10, 'a'),
                  .out_read_limit = 10}),

      // Usage errors: status 2, the option and its range named.
      usage("no COMMAND", {}, "no COMMAND given", ""),
      usage("an unknown COMMAND", {"tidy", "in.txt"}, "unknown command 'tidy'", ""),
      usage("an option before the COMMAND", {"-c4", "margap"}, "a COMMAND must come first, not '-c4'",
            ""),
      usage("a number past its range", {"margap", "-c1001", "in.txt"},
            "--column: '1001' is not a number from 0 to 1000"),
      usage("a number with a letter after it", {"margap", "--column=4x", "in.txt"},
            "--column: '4x' is not a number from 0 to 1000"),
      usage("a negative number", {"margap", "-c", "-4", "in.txt"},
            "--column: '-4' is not a number from 0 to 1000"),
      usage("an empty number", {"margap", "--column=", "in.txt"},
            "--column: '' is not a number from 0 to 1000"),
      usage("a number too large for any range", {"margap", "-c99999999999999999999", "in.txt"},
            "--column: '99999999999999999999' is not a number from 0 to 1000"),
      usage("gaplin --percent=0", {"gaplin", "--percent=0"},
            "--percent: '0' is not a number from 1 to 100", "gaplin"),
      usage("gaplin --line-length=1001", {"gaplin", "-l1001"},
            "--line-length: '1001' is not a number from 0 to 1000", "gaplin"),
      usage("gaplin --short-length=32768", {"gaplin", "-n32768"},
            "--short-length: '32768' is not a number from 0 to 32767", "gaplin"),
      usage("--buffer-size=999", {"cuegap", "-sA", "--buffer-size=999"},
            "--buffer-size: '999' is not a number from 1000 to 25000", "cuegap"),
      usage("brkmul --line-ends=11", {"brkmul", "-l11"},
            "--line-ends: '11' is not a number from 0 to 10", "brkmul"),
      usage("colfill --tab-size=201", {"colfill", "-t", "201"},
            "--tab-size: '201' is not a number from 0 to 200", "colfill"),
      usage("an unknown long option", {"margap", "--indent=4", "in.txt"},
            "unrecognized option '--indent=4'"),
      usage("an unknown short option", {"margap", "-C4", "in.txt"}, "invalid option -- 'C'"),
      // Inside a cluster of letters, the word last passed may be a long
      // option: it is not the one that went wrong.
      usage("an unknown letter in a cluster after a long option", {"gaplin", "--check", "-xq"},
            "invalid option -- 'x'", "gaplin"),
      usage("an option of another command", {"margap", "--tab-size=4"},
            "unrecognized option '--tab-size=4'"),
      usage("an ambiguous long option", {"gaplin", "--p=3"}, "option '--p=3' is ambiguous",
            "gaplin"),
      usage("a short option without its value", {"margap", "in.txt", "-c"},
            "option requires an argument -- 'c'"),
      usage("a long option without its value", {"margap", "in.txt", "--column"},
            "option '--column' requires an argument"),
      usage("a flag given a value", {"margap", "--quiet=yes"},
            "option '--quiet' doesn't allow an argument"),
      usage("swapsy without --find", {"swapsy", "in.txt"}, "--find=TEXT is needed", "swapsy"),
      usage("swapsy --find=''", {"swapsy", "--find=", "in.txt"},
            "--find: an empty text is found nowhere", "swapsy"),
      usage("an unknown escape", {"swapsy", "-f", "a\\q"},
            "--find: unknown escape '\\q' in 'a\\q' (\\t \\n \\r \\\\ \\xHH)", "swapsy"),
      usage("\\x without a digit", {"swapsy", "-f", "\\xg"}, "--find: '\\x' needs hex digits in '\\xg'",
            "swapsy"),
      usage("a zero byte", {"swapsy", "-f", "a", "-r", "\\x00"},
            "--replace: a text cannot hold a zero byte", "swapsy"),
      usage("a text longer than 255 bytes", {"swapsy", "-f", std::string(256, 'a')},
            "--find: a text of 256 bytes is longer than 255", "swapsy"),
      linux_only(usage("cuegap: a start file that cannot be opened",
                       {"cuegap", "--starts=none.cfg", "in.txt"},
                       "none.cfg: No such file or directory", "cuegap")),
      linux_only(usage("cuegap: no cuegap.cfg and no start string", {"cuegap", "in.txt"},
                       "cuegap.cfg: No such file or directory", "cuegap")),
      // The start file is read as cuegap reads its configuration: only a
      // line's bytes before its first zero byte are kept.
      linux_only({.name = "cuegap: a start string and 12 MB of zero bytes, in bounded memory",
                  .args = {"cuegap", "--starts=starts.cfg", "in.txt"},
                  .files = {{"in.txt", "Chapter 1\nText\n"}},
                  .setup = "{ printf '  Chapter'; head -c 12000000 /dev/zero; } >starts.cfg",
                  .out = "Chapter 1\n\r\nText\n",
                  .memory_kib = 20000}),
      linux_only({.name = "cuegap: a start string of 16 MB beyond the memory: status 2",
                  .args = {"cuegap", "--starts=starts.cfg", "in.txt"},
                  .files = {{"in.txt", "Chapter 1\nText\n"}},
                  .setup = "head -c 16000000 /dev/zero | tr '\\0' x >starts.cfg",
                  .status = 2,
                  .err = "txtidy cuegap: starts.cfg: memory exhausted\n",
                  .memory_kib = 20000}),
      // Read as the start file, a pipe or FIFO would give it the input.
      [] {
        // No FILE is given, so standard input is the text to work on and cannot supply the start
        // strings too. With a FILE beside it the same option is accepted, as a later row shows.
        Case row = usage("cuegap: --starts=/dev/stdin on a pipe that is the input is refused",
                         {"cuegap", "--starts=/dev/stdin"}, "/dev/stdin: start file is an input",
                         "cuegap");
        // usage() has no parameter for standard input, so it is set on the finished row. The
        // content is a plain text that would give output if the run were not refused.
        row.in = "Chapter 1\nText\n";
        // The device name in the arguments ties the row to Linux, although the message itself is
        // txtidy's own.
        return linux_only(row);
      }(),
      [] {
        // One input among several is enough: in.txt is an ordinary file, but the - after it names
        // standard input. The - also stands behind --starts, so the check cannot be made before
        // the whole command line has been read.
        Case row = usage("cuegap: --starts=/dev/stdin with FILE - is refused",
                         {"cuegap", "in.txt", "--starts=/dev/stdin", "-"},
                         "/dev/stdin: start file is an input", "cuegap");
        // Given the same text as the row before, so that only the arguments differ between the
        // two.
        row.in = "Chapter 1\nText\n";
        return linux_only(row);
      }(),
      [] {
        // Nobody writes to this FIFO, and opening one for reading waits for a writer. A check made
        // after opening would therefore hang the row instead of failing it.
        Case row = usage("cuegap: a FIFO as FILE and start file is refused before it is opened",
                         {"cuegap", "--starts=ff", "ff"}, "ff: start file is an input", "cuegap");
        // The entries of .files are plain files with content, so the FIFO has to be made by a
        // shell command before the run.
        row.setup = "mkfifo ff";
        return linux_only(row);
      }(),
      // As standard output, the start file has been emptied by > already,
      // and >> would grow it with the output; the default one as well.
      [] {
        // The refusal has to rest on the two being the same file, not on its content: by the time
        // the program starts, the file is empty and holds no start string to complain about.
        Case row = usage("cuegap: standard output on the start file (>) is refused",
                         {"cuegap", "--starts=cues.cfg", "in.txt"},
                         "cues.cfg: start file is the output", "cuegap");
        // Added beside the in.txt that usage() supplies. It starts empty because > would have cut
        // it to nothing anyway.
        row.files.push_back({"cues.cfg", ""});
        // Must still be empty at the end: the message goes to standard error, and a single byte of
        // output would show here.
        row.expect.push_back({"cues.cfg", ""});
        // Without .out_append this is the > form, which cuts the file before the run.
        row.out_file = "cues.cfg";
        // Not limited to Linux: no system error text and no device is involved.
        return row;
      }(),
      [] {
        // The FILE comes first here and the option's value is a separate word, so another way of
        // writing the same command line is covered along with the >> form.
        Case row = usage("cuegap: standard output appending to the start file (>>) is refused",
                         {"cuegap", "in.txt", "--starts", "cues.cfg"},
                         "cues.cfg: start file is the output", "cuegap");
        // Has content this time, since >> leaves the file as it was. Chapter is a usable start
        // string, so the refusal cannot be put down to an empty list.
        row.files.push_back({"cues.cfg", "Chapter\n"});
        // Exactly the old content: output appended before the check would make the file longer and
        // fail the row.
        row.expect.push_back({"cues.cfg", "Chapter\n"});
        row.out_file = "cues.cfg";
        // Turns the redirection into the >> form; without it the file would be cut and the content
        // set above lost.
        row.out_append = true;
        return row;
      }(),
      [] {
        // No --starts and no -s, so the default name is used and the message has to give it,
        // although it is not on the command line. The -q shows that quiet does not hide a usage
        // error.
        Case row = usage("cuegap: standard output appending to cuegap.cfg, the default, is refused",
                         {"cuegap", "-q", "in.txt"}, "cuegap.cfg: start file is the output",
                         "cuegap");
        // The name must be exactly the default one; under another name the run would fail for want
        // of cuegap.cfg, with a different message.
        row.files.push_back({"cuegap.cfg", "Chapter\n"});
        row.expect.push_back({"cuegap.cfg", "Chapter\n"});
        // The same name as the file above, which is what makes output and start file one.
        row.out_file = "cuegap.cfg";
        row.out_append = true;
        return row;
      }(),
      linux_only({.name = "cuegap: --starts=/dev/stdin beside a FILE takes its strings from the pipe",
                  .args = {"cuegap", "--starts=/dev/stdin", "in.txt"},
                  .files = {{"in.txt", "Chapter 1\nText\n"}},
                  .in = "Chapter\n",
                  .out = "Chapter 1\n\r\nText\n"}),
      usage("cuegap: a blank start string", {"cuegap", "-s", " \\t"},
            "--start: a blank text matches no line", "cuegap"),
      usage("cuegap: more than 100 start strings", [] {
        // Holds the command itself, since usage() does not add it to the arguments.
        std::vector<std::string> args{"cuegap"};
        // Runs from 0 to 100 inclusive, which makes 101 strings, s0 to s100, one more than the
        // limit named in the message. They all differ, so dropping duplicates could not bring the
        // count back to 100. Each takes two words, so the list ends at 203.
        for (int i = 0; i <= 100; ++i) args.insert(args.end(), {"-s", std::string("s").append(std::to_string(i))});
        return args;
      }(), "--start: more than 100 start strings", "cuegap"),
      usage("--check with --in-place", {"brkmul", "--check", "-i", "in.txt"},
            "--in-place and --check exclude each other", "brkmul"),
      usage("--in-place without a FILE", {"brkmul", "-i"}, "no FILE to rewrite in place", "brkmul"),

      // In place.
      in_place("-i rewrites the FILE, nothing on standard output", {"brkmul", "-i"}, "a\nb\n",
               "a\r\nb\r\n"),
      in_place("--in-place, the long form", {"colfill", "--in-place", "-t1"}, "\ta\n", " a\n"),
      [] {
        // The line end grows from one byte to two, so the file really is rewritten; an unchanged
        // one would keep its mode without any work.
        Case row = in_place("mode 0600 is kept", {"brkmul", "-i"}, "a\n", "a\r\n");
        // Index 0 is f.txt in both lists, the only file in_place() enters. The mode is set before
        // the run and required after it, and the one statement keeps the two equal. The leading
        // zero makes the number octal.
        row.files[0].mode = row.expect[0].mode = 0600;
        return linux_only(row);
      }(),
      [] {
        // brkmul's default writes one CR LF for each line end, here too, although the file is a
        // script.
        Case row = in_place("an executable bit is kept", {"brkmul", "-i"}, "#!/bin/sh\n", "#!/bin/sh\r\n");
        // With the common umask of 022 a newly made file would come out as 0644 or 0755. 0751 is
        // neither, so the row passes only if the old mode is carried over, and it complements
        // 0600, which has no bits for group and others.
        row.files[0].mode = row.expect[0].mode = 0751;
        return linux_only(row);
      }(),
      linux_only({.name = "a symbolic link stays a link; the file it points to is rewritten",
                  .args = {"brkmul", "-i", "link.txt"},
                  .files = {{"d/real.txt", "a\n"}},
                  .setup = "ln -s d/real.txt link.txt",
                  .expect = {{"d/real.txt", "a\r\n"}},
                  .after = "test -L link.txt && [ \"$(readlink link.txt)\" = d/real.txt ] && " +
                           kNoTemp + " && ! ls -A d | grep -q txtidy-"}),
      linux_only({.name = "a file with two hard links is left alone",
                  .args = {"brkmul", "-i", "f.txt", "g.txt"},
                  .files = {{"f.txt", "a\n"}, {"g.txt", "b\n"}},
                  .setup = "ln f.txt h.txt",
                  .status = 1,
                  .err = "txtidy brkmul: f.txt: has 2 hard links; left alone (--break-links "
                         "rewrites it)\n",
                  .expect = {{"f.txt", "a\n"}, {"h.txt", "a\n"}, {"g.txt", "b\r\n"}}}),
      linux_only({.name = "--break-links rewrites it as a file of its own",
                  .args = {"brkmul", "-i", "--break-links", "f.txt"},
                  .files = {{"f.txt", "a\n"}},
                  .setup = "ln f.txt h.txt",
                  .expect = {{"f.txt", "a\r\n"}, {"h.txt", "a\n"}},
                  .after = "[ \"$(stat -c %h h.txt)\" = 1 ]"}),
      linux_only({.name = "an unchanged file is not touched: same inode, same time",
                  .args = {"brkmul", "-i", "f.txt"},
                  .files = {{"f.txt", "a\r\nb\r\n"}},
                  .setup = "touch -d '2001-02-03 04:05:06' f.txt && stat -c '%i %Y' f.txt >f.stat",
                  .expect = {{"f.txt", "a\r\nb\r\n"}},
                  .after = "[ \"$(stat -c '%i %Y' f.txt)\" = \"$(cat f.stat)\" ]"}),
      linux_only({.name = "an output shorter than the file changes it",
                  .args = {"swapsy", "-i", "-f", "b\\n", "f.txt"},
                  .files = {{"f.txt", "a\nb\n"}},
                  .expect = {{"f.txt", "a\n"}},
                  .after = kNoTemp}),
      linux_only({.name = "a changed file gets a new time, with --keep-date the old one",
                  .args = {"brkmul", "-i", "f.txt", "--keep-date", "g.txt"},
                  .files = {{"f.txt", "a\n"}, {"g.txt", "b\n"}},
                  .setup = "touch -d '2001-02-03 04:05:06' f.txt g.txt",
                  .expect = {{"f.txt", "a\r\n"}, {"g.txt", "b\r\n"}},
                  .after = "[ \"$(stat -c %Y f.txt)\" = \"$(stat -c %Y g.txt)\" ] && "
                           "[ \"$(date -d '2001-02-03 04:05:06' +%s)\" = \"$(stat -c %Y g.txt)\" ]"}),
      {.name = "-iSUFFIX keeps the original as a backup",
       .args = {"brkmul", "-i.bak", "f.txt"},
       .files = {{"f.txt", "a\n"}},
       .expect = {{"f.txt", "a\r\n"}, {"f.txt.bak", "a\n"}}},
      {.name = "--in-place=SUFFIX replaces an older backup",
       .args = {"brkmul", "--in-place=~", "f.txt"},
       .files = {{"f.txt", "a\n"}, {"f.txt~", "old\n"}},
       .expect = {{"f.txt", "a\r\n"}, {"f.txt~", "a\n"}}},
      {.name = "an unchanged file gets no backup",
       .args = {"brkmul", "-i.bak", "f.txt"},
       .files = {{"f.txt", "a\r\n"}},
       .expect = {{"f.txt", "a\r\n"}, {"f.txt.bak", std::nullopt}}},
      {.name = "-i and a separate word: the word is a FILE, as with sed",
       .args = {"brkmul", "-i", ".bak", "f.txt"},
       .files = {{"f.txt", "a\n"}, {".bak", "b\n"}},
       .expect = {{"f.txt", "a\r\n"}, {".bak", "b\r\n"}}},
      linux_only({.name = "-i refuses standard input, a directory and a FIFO; the rest is done",
                  .args = {"brkmul", "-i", "-", "d", "fifo", "f.txt"},
                  .files = {{"f.txt", "a\n"}},
                  .setup = "mkdir d && mkfifo fifo",
                  .status = 1,
                  .err = "txtidy brkmul: -: not a regular file\n"
                         "txtidy brkmul: d: not a regular file\n"
                         "txtidy brkmul: fifo: not a regular file\n",
                  .expect = {{"f.txt", "a\r\n"}}}),
      linux_only({.name = "a file that cannot be opened: the others are still rewritten",
                  .args = {"brkmul", "-i", "none.txt", "f.txt"},
                  .files = {{"f.txt", "a\n"}},
                  .status = 1,
                  .err = "txtidy brkmul: none.txt: No such file or directory\n",
                  .expect = {{"f.txt", "a\r\n"}}}),
      linux_only({.name = "a read-only directory: the file stays, no temporary file",
                  .args = {"brkmul", "-i", "ro/f.txt", "g.txt"},
                  .files = {{"ro/f.txt", "a\n"}, {"g.txt", "b\n"}},
                  .status = 1,
                  .err = "txtidy brkmul: ro/f.txt: cannot create a temporary file: Read-only file "
                         "system\n",
                  .expect = {{"ro/f.txt", "a\n"}, {"g.txt", "b\r\n"}},
                  .wrap = "exec unshare --map-root-user --mount sh -c 'mount --bind ro ro && "
                          "mount -o remount,bind,ro ro && exec \"$@\"' sh \"$@\"",
                  .after = kNoTemp + " && ! ls -A ro | grep -q txtidy-",
                  .needs = "unshare --map-root-user --mount true"}),
      linux_only({.name = "a full disk: the file stays, no temporary file, the next is done",
                  .args = {"brkmul", "-i", "big.txt", "f.txt"},
                  .files = {{"big.txt", std::string(100000, '\n')}, {"f.txt", "a\n"}},
                  .status = 1,
                  .err = "txtidy brkmul: big.txt: File too large\n",
                  .expect = {{"big.txt", std::string(100000, '\n')}, {"f.txt", "a\r\n"}},
                  .wrap = "ulimit -f 64 && trap '' XFSZ && exec \"$@\"",
                  .after = kNoTemp}),
      linux_only({.name = "SIGTERM mid-file: the original stays, no temporary file",
                  .args = {"margap", "-i", "-c0", "big.txt"},
                  .setup = "yes a 2>/dev/null | head -c 67108864 >big.txt && cksum big.txt >big.sum",
                  .status = 128 + 15,
                  .wrap = "(for i in $(seq 5000); do set -- .txtidy-*; [ -e \"$1\" ] && break; "
                          "sleep 0.001; done; kill -TERM $$) >/dev/null 2>&1 & exec \"$@\"",
                  .after = "cksum big.txt | cmp -s - big.sum && " + kNoTemp}),
      linux_only({.name = "an owner that cannot be kept: the file is left alone",
                  .args = {"brkmul", "-i", "f.txt"},
                  .files = {{"f.txt", "a\n", 0666}},
                  .setup = "chmod 777 .",
                  .status = 1,
                  .err = "txtidy brkmul: f.txt: cannot keep its owner and group: Operation not "
                         "permitted\n",
                  .expect = {{"f.txt", "a\n"}},
                  .wrap = "exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$@\"",
                  .after = kNoTemp,
                  .needs = "[ \"$(id -u)\" = 0 ] && command -v setpriv"}),

      // --check: the FILEs that would change, one a line; status 1 if any would.
      {.name = "--check lists what would change, and writes nothing",
       .args = {"brkmul", "--check", "a.txt", "b.txt", "c.txt"},
       .files = {{"a.txt", "a\n"}, {"b.txt", "b\r\n"}, {"c.txt", "c\r"}},
       .status = 1,
       .out = "a.txt\nc.txt\n",
       .expect = {{"a.txt", "a\n"}, {"b.txt", "b\r\n"}, {"c.txt", "c\r"}},
       .after = kNoTemp},
      {.name = "--check: nothing would change, status 0",
       .args = {"colfill", "--check", "a.txt", "b.txt"},
       .files = {{"a.txt", "a\n"}, {"b.txt", std::string(600000, 'b')}}},
      {.name = "--check: a change past the first blocks",
       .args = {"colfill", "--check", "a.txt"},
       .files = {{"a.txt", std::string(600000, 'b') + "\t"}},
       .status = 1,
       .out = "a.txt\n"},
      {.name = "--check: an output shorter than the file",
       .args = {"swapsy", "--check", "-fb", "a.txt"},
       .files = {{"a.txt", "ab"}},
       .status = 1,
       .out = "a.txt\n"},
      {.name = "--check -q: the status alone",
       .args = {"brkmul", "--check", "-q", "a.txt"},
       .files = {{"a.txt", "a\n"}},
       .status = 1},
      {.name = "--check of standard input names it -",
       .args = {"margap", "--check", "-c0"},
       .in = "a\nb\n",
       .status = 1,
       .out = "-\n"},
      linux_only({.name = "--check: a FILE that fails gives status 2, as diff gives",
       .args = {"brkmul", "--check", "none.txt", "a.txt"},
       .files = {{"a.txt", "a\n"}},
       .status = 2,
       .out = "a.txt\n",
       .err = "txtidy brkmul: none.txt: No such file or directory\n"}),

      // -v: each FILE's count on standard error.
      {.name = "-v: the counts of the separators",
       .args = {"margap", "-v", "-c1", "a.txt", "b.txt"},
       .files = {{"a.txt", " a\nb\n c\nd\n"}, {"b.txt", " a\nb\n"}},
       .out = " a\n\r\nb\n c\n\r\nd\n a\n\r\nb\n",
       .err = "a.txt: 2 blank lines inserted\nb.txt: 1 blank line inserted\n"},
      {.name = "-v: swapsy's count",
       .args = {"swapsy", "--verbose", "-fa", "-rb", "-"},
       .in = "aXa\n",
       .out = "bXb\n",
       .err = "-: 2 occurrences replaced\n"},
      {.name = "-v: brkmul's count is of the pairs written",
       .args = {"brkmul", "-v", "-l2", "-"},
       .in = "a\r\nb\rc\n",
       .out = "a\r\n\r\nb\r\n\r\nc\r\n\r\n",
       .err = "-: 6 CR LF pairs written\n"},
      {.name = "-v: colfill's count, in place",
       .args = {"colfill", "-v", "-i", "a.txt"},
       .files = {{"a.txt", "\ta\tb"}},
       .err = "a.txt: 2 tabs replaced\n",
       .expect = {{"a.txt", "        a        b"}}},
      {.name = "-q after -v: quiet",
       .args = {"colfill", "-v", "-q", "a.txt"},
       .files = {{"a.txt", "\ta"}},
       .out = "        a"},

      // The progress line, once the run has taken a second: here standard
      // input holds it up.
      linux_only({.name = "--progress: the line once a second has passed, cleared at the end",
                  .args = {"brkmul", "--progress", "a.txt", "-"},
                  .files = {{"a.txt", "x\n"}},
                  .out = "x\r\na\r\nb\r\n",
                  .err = std::string("\r1/2 files, 2 B of 2 B\r").append(21, ' ') + "\r",
                  .wrap = "(printf 'a\\n'; sleep 1.2; printf 'b\\n') | exec \"$@\""}),
      linux_only({.name = "--no-progress: no line",
                  .args = {"brkmul", "--no-progress", "a.txt", "-"},
                  .files = {{"a.txt", "x\n"}},
                  .out = "x\r\na\r\nb\r\n",
                  .wrap = "(printf 'a\\n'; sleep 1.2; printf 'b\\n') | exec \"$@\""}),

      // --help and --version on standard output.
      {.name = "--version", .args = {"--version"}, .out = "txtidy 1.0\n"},
      {.name = "COMMAND --version", .args = {"brkmul", "--version"}, .out = "txtidy 1.0\n"},
  };
  // The reference stays valid because rows is static. Two groups near the end have values worth
  // knowing before a change. With --check, status 2 for a FILE that fails outranks status 1 for a
  // change, yet the changed a.txt is still listed. The progress line is cleared by a carriage
  // return, spaces over its whole width and another carriage return: "1/2 files, 2 B of 2 B" has
  // 21 characters, hence the 21 spaces, and a new wording needs a new number. The sleep of 1.2
  // seconds in that row holds the run past the one second after which the line appears.
  return rows;
}
