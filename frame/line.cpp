/*
 * Both readers copy from the stream's block up to a line feed and refill the block once it is used
 * up, so a line may span blocks.
 */
#include "frame/line.h"

#include <cstring>

std::size_t read_line(char* line, std::size_t limit, InStream& in) {
  std::size_t n = 0;
  // One byte is kept for the terminator; limit must be at least 1, or this wraps around. With
  // limit 5, "abcdef" arrives as "abcd", then "ef".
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

bool read_whole_line(InStream& in, std::string& line) {
  line.clear();
  while (in.pos < in.end || refill(in)) {
    const char* from = in.block + in.pos;
    std::size_t available = in.end - in.pos;
    const void* lf = std::memchr(from, '\n', available);
    std::size_t take = lf != nullptr
                           ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1
                           : available;
    line.append(from, take);
    in.pos += take;
    if (lf != nullptr) break;
  }
  // An empty line still holds its line feed, so nothing read means no more input.
  return !line.empty();
}
