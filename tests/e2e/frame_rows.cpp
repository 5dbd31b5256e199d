#include "tests/e2e/frame_rows.h"

#include <csignal>

namespace {

const std::string kMiB(std::size_t{1} << 20, 'x');

}  // namespace

std::vector<Case> frame_rows(const FrameTexts& texts) {
  const std::string same = "Error: Output file has same name as input file\n";
  const std::string derived = "X" + texts.extension;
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
  for (Case& row : rows) {
    row.name = "frame: " + row.name;
    row.args.insert(row.args.begin(), texts.switches.begin(), texts.switches.end());
    row.files.insert(row.files.end(), texts.files.begin(), texts.files.end());
  }
  return rows;
}

std::vector<Case> with_frame_rows(std::vector<Case> rows, const FrameTexts& texts) {
  for (Case& row : frame_rows(texts)) rows.push_back(std::move(row));
  return rows;
}
