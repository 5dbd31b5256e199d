// The separation loop of Gaplin, Cuegap and Margap: after a line that is not
// blank and passes the program's test, a CR LF pair goes before the next line
// unless that line is blank already. Nothing is written after the last line.
#pragma once

#include <cstdint>
#include <cstring>

#include "frame/blank.h"
#include "frame/line.h"
#include "frame/run.h"

// `ends_block(text, length)` is the program's test of a line that is not
// blank, given as its string: the bytes before its first zero byte, if it
// holds one, which pass through unjudged. Returns the number of CR LF pairs
// inserted.
template <class EndsBlock>
std::int64_t separate_lines(Run& run, EndsBlock ends_block) {
  std::int64_t inserted = 0;
  bool pending = false;
  // Judges a line; true when a CR LF pair goes before it.
  auto separates = [&](const char* text, std::size_t length) {
    bool blank = is_blank(text, length);
    bool separate = pending && !blank;
    pending = !blank && ends_block(text, length);
    if (separate) ++inserted;
    return separate;
  };

  InStream& in = run.in;
  while (in.pos < in.end || refill(in)) {
    // The lines that lie whole in the block are judged where they lie and go
    // out in runs, broken only where a pair goes in.
    const char* run_start = in.block + in.pos;
    const char* p = run_start;
    const char* const stop = in.block + in.end;
    LineFeeds feeds;
    // Zero bytes are rare in text: one look per block spares a look per line.
    const bool has_zero = std::memchr(p, '\0', static_cast<std::size_t>(stop - p)) != nullptr;
    while (std::size_t size = whole_line_at(feeds, p, stop, run.limit - 1)) {
      if (separates(p, has_zero ? strnlen(p, size) : size)) {
        write_line(run_start, static_cast<std::size_t>(p - run_start), run.out);
        write_crlf(run.out);
        run_start = p;
      }
      p += size;
    }
    write_line(run_start, static_cast<std::size_t>(p - run_start), run.out);
    in.pos = static_cast<std::size_t>(p - in.block);
    if (in.pos == in.end) continue;

    // A line that goes on in the next block is gathered in the line buffer.
    std::size_t size = read_line(run.line, run.limit, in);
    if (separates(run.line, std::strlen(run.line))) write_crlf(run.out);
    write_line(run.line, size, run.out);
  }
  return inserted;
}
