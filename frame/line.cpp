#include "frame/line.h"

#include <cstring>

std::size_t read_line(char* line, std::size_t limit, InStream& in) {
  std::size_t n = 0;
  std::size_t want = limit - 1;
  while (n < want) {
    if (in.pos == in.end && !refill(in)) break;
    const char* from = in.block + in.pos;
    std::size_t available = in.end - in.pos;
    std::size_t room = want - n;
    std::size_t scan = available < room ? available : room;
    const void* lf = std::memchr(from, '\n', scan);
    std::size_t take =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1 : scan;
    std::memcpy(line + n, from, take);
    n += take;
    in.pos += take;
    if (lf != nullptr) break;
  }
  line[n] = '\0';
  return n;
}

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
    if (stretch.size == 0) break;
    line.append(stretch.bytes, stretch.size);
  }
  return !line.empty();
}
