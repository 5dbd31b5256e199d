// What txtidy does with files that the systems do differently: opening,
// reading at an offset, and the temporary file that takes an original's
// place. One source per system implements it (files_posix.cpp,
// files_windows.cpp). Errors are the system's codes, as in frame/platform.h.
#pragma once

#include <cstddef>
#include <cstdint>

// What is kept of a file rewritten in place, and what tells whether it may
// be rewritten.
struct FileFacts {
  bool regular = false;
  std::uint64_t links = 1;
  std::uint64_t device = 0, node = 0;
  std::uint32_t mode = 0, owner = 0, group = 0;  // permission bits, user and group
  std::int64_t times[4] = {};                    // the system's own: access and modification
};

// A named file opened for binary reading, or -1 with `error` set. `at_once`
// opens a FIFO without waiting for its writer, to refuse it.
int open_original(const char* name, bool at_once, int& error);
void close_original(int fd);

bool read_facts(int fd, FileFacts& facts, int& error);

// The file a name leads to, its symbolic links followed, in a heap block;
// nullptr with `error` set.
char* resolve_links(const char* name, int& error);

// At most n bytes from `offset` on, without moving the descriptor's own
// position: the count, 0 at the end, or -1 with `error` set.
long read_at(int fd, char* to, std::size_t n, std::uint64_t offset, int& error);

// The new content of a file rewritten in place, beside it until it takes its
// place. While it exists, SIGINT, SIGTERM and SIGHUP remove it before they
// end the process.
struct TempFile {
  int fd = -1;
  char* path = nullptr;
};

// Each of these returns false on a failure, with the system's error and
// what failed (`step`, for the message), and leaves the original as it was.

// Creates the temporary file in the directory of `target`, with the owner,
// group and mode of `facts`.
bool create_temp(const char* target, const FileFacts& facts, TempFile& temp, int& error,
                 const char*& step);

// Gives the written file the original's times when asked, flushes it to the
// disk when asked, and closes it.
bool finish_temp(TempFile& temp, const FileFacts& facts, bool keep_date, bool sync, int& error,
                 const char*& step);

// Puts the closed temporary file in the place of `target` at once, after the
// original is kept as `backup` when that is given.
bool replace_original(TempFile& temp, const char* target, const char* backup, int& error,
                      const char*& step);

// Closes and removes the temporary file, if there is one.
void discard_temp(TempFile& temp);

// Installs the handlers that remove the temporary file: a signal that was
// ignored at the start stays ignored.
void watch_signals();

bool is_terminal(int fd);

// How far a descriptor has read, 0 where it cannot tell.
std::uint64_t read_position(int fd);

// The size of a named file, 0 where it cannot tell.
std::uint64_t file_size(const char* name);
