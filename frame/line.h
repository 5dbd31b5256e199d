// The line reader and the two line writers of the line programs.
#pragma once

#include <cstddef>

#include "frame/stream.h"

// Copies bytes into `line` up to and including a line feed, or until limit - 1
// bytes are copied, and ends them with a zero byte; a longer line arrives in
// pieces. Returns the number of bytes copied, 0 when there is no more line.
std::size_t read_line(char* line, std::size_t limit, InStream& in);

// A line as read_line gives it, left where it lies in the input block when it
// lies there whole, or else gathered into the caller's line buffer. Its text
// as a string is the bytes before its first zero byte, if it holds one.
struct Line {
  const char* text;
  std::size_t size;  // 0: no more line

  explicit operator bool() const { return size != 0; }
};

// The same pieces as read_line, most of them without a copy. The line stays
// valid until the next call.
Line next_line(char* buffer, std::size_t limit, InStream& in);

// Writes every byte of a line as read, zero bytes included.
inline void write_line(const char* line, std::size_t n, OutStream& out) {
  put_bytes(out, line, n);
}

// Writes an inserted blank line: CR LF, whatever line ends the input has.
inline void write_crlf(OutStream& out) {
  put_bytes(out, "\r\n", 2);
}
