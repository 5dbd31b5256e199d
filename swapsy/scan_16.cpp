// The scan for candidate starts with 16-byte vectors (SSE2).
#include "frame/vectors_16.h"
#include "swapsy/scan_fast.h"

Candidates scan_starts_16(const Finder& f, const unsigned char* h, std::size_t s,
                          std::size_t last) {
  return scan_starts_fast<Vectors16>(f, h, s, last);
}
