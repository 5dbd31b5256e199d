// The line reader and the two line writers of the line programs.
#pragma once

#include <cstddef>

#include "frame/stream.h"

// Copies bytes into `line` up to and including a line feed, or until limit - 1
// bytes are copied, and ends them with a zero byte; a longer line arrives in
// pieces. Returns the number of bytes copied, 0 when there is no more line.
std::size_t read_line(char* line, std::size_t limit, InStream& in);

// Writes every byte of a line as read, zero bytes included.
inline void write_line(const char* line, std::size_t n, OutStream& out) { put_bytes(out, line, n); }

// Writes an inserted blank line: CR LF, whatever line ends the input has.
inline void write_crlf(OutStream& out) { put_bytes(out, "\r\n", 2); }
