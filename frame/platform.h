// What the systems the suite runs on do differently: descriptors, file
// identity, modes of the standard streams, error texts and path names. One
// source per system implements it (platform_posix.cpp, platform_windows.cpp);
// the rest of the frame and the programs use only this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Which file a name or an open descriptor leads to, enough to tell whether
// two of them are one file: device and inode, or volume serial number and
// file index.
struct FileId {
  bool found = false;    // the file exists and could be examined
  bool regular = false;  // a regular file, which opening for writing empties
  bool fifo = false;     // a pipe or FIFO: what one of its readers takes, no other sees
  std::uint64_t device = 0, node = 0;
};

FileId named_file_id(const char* name);
FileId descriptor_file_id(int fd);
FileId standard_input_id();

inline bool same_file(const FileId& a, const FileId& b) {
  return a.found && b.found && a.device == b.device && a.node == b.node;
}

// Whether writing to `output` reaches `file` and spoils it: a regular file,
// which opening empties and appending grows, or a FIFO, whose reader takes
// the bytes. A device, such as the null device, may be both.
inline bool output_reaches(const FileId& output, const FileId& file) {
  return (output.regular || output.fifo) && same_file(output, file);
}

// Run before anything reads or writes a standard stream. Each of the three
// standard descriptors that is closed is opened on the null device, so that
// no file the run opens takes its number and receives text meant for it.
// Where a reader that goes away sends a signal, it is held back, so that
// console text to such a reader fails quietly instead of ending the run; and
// a write past the file size limit fails with an error instead of ending it.
// False when a closed descriptor cannot be filled.
bool prepare_standard_streams();

// A named file opened for binary reading, or -1 when it cannot be opened or
// is a directory.
int open_for_reading(const char* name);

// A named file created or emptied for binary writing, or -1.
int open_for_writing(const char* name);

// Errors are the system's codes: errno values, or the codes of
// GetLastError.

// Returns 0 or the error of the close.
int close_descriptor(int fd);

// A new temporary file for reading and writing, which goes away when it is
// closed or the process ends, in the system's directory for such files:
// $TMPDIR, else /tmp, on POSIX systems; GetTempPath on Windows. Its
// descriptor, or -1 with `error` set.
int open_temporary_file(int& error);

// Moves to the start of a file: 0 or the error.
int rewind_file(int fd);

// At most n bytes, retried after interruptions: the count, 0 at the end of
// the input, or -1 with `error` set.
long read_bytes(int fd, char* to, std::size_t n, int& error);

// Writes some of n bytes: the count, or -1 with `error` set.
long write_bytes(int fd, const char* from, std::size_t n, int& error);

// Standard output in binary mode, for the output data; false when it stays in
// text mode.
bool set_binary_output();

// The system's description of an error of the calls above.
const char* error_text(int error);

// The error of a write to a pipe or socket whose reader has gone away.
bool is_broken_pipe(int error);

// A write of the output data failed for a reader that has gone away: the
// run ends by the broken-pipe signal, as it would without the hold, unless
// the program started with that signal ignored; then this returns.
void pass_broken_pipe();

// Whether an argument that begins with '/' may name a file from the root, so
// that it is a switch only when the program has its letter and the value has
// that switch's form. Where '/' is no path's start it always begins a switch.
bool slash_may_begin_path();

// Where the last component of a path name begins: after its last directory
// separator, or after a drive's colon.
const char* last_path_component(const char* name);

// The last byte equal to `wanted` in [bytes, bytes + n), or nullptr.
const char* find_last_byte(const char* bytes, char wanted, std::size_t n);

// Writes console text without taking the stream's lock: the programs have one
// thread.
void put_console_bytes(const char* text, std::size_t n, std::FILE* console);
