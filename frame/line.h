// The line reader and the two line writers of the line programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "frame/platform.h"
#include "frame/stream.h"

// Reads the next line whole into `line`, up to and including its line feed or
// to the end of the input, however long it is. False when there is no more.
bool read_whole_line(InStream& in, std::string& line);

// The next stretch of the current line that one input block holds, taken from
// the input: up to and including the line feed, or to the block's end. Empty
// at the end of the input.
struct LineStretch {
  const char* bytes;
  std::size_t size;
  bool ends_line;  // it holds the line feed
};
LineStretch take_line_stretch(InStream& in);

// The bits set in x, without the processor's count, which not every x86-64
// has.
inline std::size_t count_bits(std::uint64_t x) {
  x -= x >> 1 & 0x5555555555555555;
  x = (x & 0x3333333333333333) + (x >> 2 & 0x3333333333333333);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<std::size_t>((x * 0x0101010101010101) >> 56);
}

// Writes every byte of a line as read, zero bytes included.
inline void write_line(const char* line, std::size_t n, OutStream& out) {
  put_bytes(out, line, n);
}

// Writes an inserted blank line: CR LF, whatever line ends the input has.
inline void write_crlf(OutStream& out) {
  make_room(out);
  out.block[out.len] = '\r';
  out.block[out.len + 1] = '\n';
  out.len += 2;
}
