// The separation rule of Gaplin, Cuegap and Margap: after a line that is not
// blank and passes the program's test, a CR LF pair goes before the next line
// unless that line is blank already. Nothing is written after the last line.
// A line is everything from its first byte up to and including its line feed,
// or to the end of the input, however long; what is judged of it ends at its
// first zero byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "frame/blank.h"
#include "frame/line.h"
#include "frame/stream.h"

struct Separation {
  bool pending = false;  // the line before passed: a pair goes before the next line not blank
  std::int64_t inserted = 0;
};

// Judges a line given as its judged text; true when a CR LF pair goes before
// it. `ends_block(text, length)` is the program's test.
template <class EndsBlock>
inline bool separates(Separation& state, EndsBlock&& ends_block, const char* text,
                      std::size_t length) {
  bool blank = is_blank(text, length);
  bool separate = state.pending && !blank;
  state.pending = !blank && ends_block(text, length);
  if (separate) ++state.inserted;
  return separate;
}

// The rule itself, one whole line after the other, each read into memory.
// The programs run the loop of separate_lines.h, which must write the same
// bytes and count the same pairs.
template <class EndsBlock>
std::int64_t separate_lines_plainly(InStream& in, OutStream& out, EndsBlock ends_block) {
  Separation state;
  std::string line;
  while (read_whole_line(in, line)) {
    if (separates(state, ends_block, line.data(), strnlen(line.data(), line.size())))
      write_crlf(out);
    write_line(line.data(), line.size(), out);
  }
  return state.inserted;
}
