// The separation loop of Gaplin, Cuegap and Margap: after a line that is not
// blank and passes the program's test, a CR LF pair goes before the next line
// unless that line is blank already. Nothing is written after the last line.
#pragma once

#include <cstdint>

#include "frame/blank.h"
#include "frame/line.h"
#include "frame/run.h"

// `ends_block(text, size)` is the program's test of a line that is not blank
// (its string: the bytes before a zero byte, if it holds one). Returns the
// number of CR LF pairs inserted.
template <class EndsBlock>
std::int64_t separate_lines(Run& run, EndsBlock ends_block) {
  std::int64_t inserted = 0;
  bool pending = false;
  while (Line line = next_line(run.line, run.limit, run.in)) {
    bool blank = is_blank(line.text, line.size);
    if (pending && !blank) {
      write_crlf(run.out);
      ++inserted;
    }
    write_line(line.text, line.size, run.out);
    pending = !blank && ends_block(line.text, line.size);
  }
  return inserted;
}
