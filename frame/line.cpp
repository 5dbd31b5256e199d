/*
 * Hands out lines as pointers into the input block, and joins the stretches of one that crosses
 * blocks.
 */
#include "frame/line.h"

#include <cstring>

LineStretch take_line_stretch(InStream& in) {
  if (in.pos == in.end && !refill(in)) return {nullptr, 0, false};
  const char* from = in.block + in.pos;
  const std::size_t available = in.end - in.pos;
  const void* lf = std::memchr(from, '\n', available);
  const std::size_t take =
      lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1 : available;
  in.pos += take;
  return {from, take, lf != nullptr};
}

bool read_whole_line(InStream& in, std::string& line) {
  line.clear();
  for (LineStretch stretch{}; !stretch.ends_line;) {
    stretch = take_line_stretch(in);
    // A last line without a line feed ends here, and what was gathered still counts as a line.
    if (stretch.size == 0) break;
    line.append(stretch.bytes, stretch.size);
  }
  return !line.empty();
}
