// The scan for candidate starts with 32-byte vectors: compiled for AVX2, and
// called only where the processor has it.
#include "frame/vectors_32.h"
#include "swapsy/scan_fast.h"

Candidates scan_starts_32(const Finder& f, const unsigned char* h, std::size_t s,
                          std::size_t last) {
  return scan_starts_fast<Vectors32>(f, h, s, last);
}
