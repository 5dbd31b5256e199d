// One row of an end-to-end table: the files and standard input a run starts
// with, its arguments, and the bytes, messages, status and files it must end
// with. Byte strings with zero bytes need the ""s form.
#pragma once

#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;

struct FileBytes {
  std::string name;
  std::optional<std::string> bytes;  // as expectation, nullopt: the file must not exist
  int mode = -1;                     // when set, the permission bits it is made with, or must have
};

// Where a row runs: on both systems, or only where what it needs exists
// (symlinks, /dev/full, /proc, SIGPIPE on Linux; backslashes, drive letters
// and the Windows file system's rules on Windows).
enum class Platform { kBoth, kLinux, kWindows };

struct Case {
  std::string name;
  std::vector<std::string> args;
  std::vector<FileBytes> files = {};  // created in the empty working directory first
  std::string setup = {};             // then this shell command runs there (links, directories)
  std::string in = {};                // standard input
  std::string in_file = {};           // or, when set, standard input opened from this file
  int status = 0;
  std::string out = {};                // standard output
  std::string err = {};                // standard error
  std::vector<FileBytes> expect = {};  // files after the run
  std::string out_file = {};           // when set, standard output goes to this file instead
  long out_read_limit = -1;            // when set, the reader of standard output goes away after it
  bool sigpipe_ignored = false;  // the program starts with SIGPIPE ignored, as under some shells
  bool in_closed = false;        // the program starts with standard input closed
  bool out_closed = false;       // or standard output
  bool out_append = false;       // out_file is opened for appending, as by >>
  long stack_kib = 0;            // when set, the stack limit, as by ulimit -s
  long memory_kib = 0;           // when set, the address space limit, as by ulimit -v
  long file_kib = 0;             // when set, the file size limit, as by ulimit -f
  std::vector<std::string> env = {};  // NAME=VALUE settings added to the environment
  // When set, another program of the same build, found beside the one under
  // test, and its arguments: it runs first in the same directory, must end
  // with status 0, and what it writes on standard output is what this run
  // must write there.
  std::vector<std::string> reference = {};
  std::string wrap = {};   // when set, shell code that runs the program, given as "$@"
  std::string after = {};  // when set, a shell command run there afterwards, which must succeed
  std::string needs = {};  // when set, a shell command without which the row is skipped
  Platform platform = Platform::kBoth;
};

// The row, run only on `platform`.
inline Case only_on(Platform platform, Case row) {
  row.platform = platform;
  return row;
}

// Each table file defines the rows of its program.
const std::vector<Case>& cases();
