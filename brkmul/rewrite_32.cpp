// Compiled for AVX2.
#include <array>

#include "brkmul/rewrite.h"
#include "brkmul/rewrite_fast.h"
#include "frame/vectors_32.h"

namespace {

// For the eight bytes of a step whose dropped ones are the bits of mask m,
// the shuffle that gathers the kept ones at the front, and how many they
// are.
struct Gather {
  alignas(8) std::array<std::array<char, 8>, 256> shuffle;
  std::array<unsigned char, 256> kept;
};

constexpr Gather make_gather() {
  Gather gather{};
  for (unsigned m = 0; m < 256; ++m) {
    unsigned at = 0;
    for (unsigned i = 0; i < 8; ++i)
      if ((m >> i & 1) == 0) gather.shuffle[m][at++] = static_cast<char>(i);
    gather.kept[m] = static_cast<unsigned char>(at);
  }
  return gather;
}

constexpr Gather kGather = make_gather();

// compact for drop_line_ends eight bytes a step, with no branch on where
// the dropped bytes are: each step stores eight bytes and keeps those it
// gathered.
char* compact_by_gathering(const char* p, std::uint64_t dropped, char* to) {
  for (int i = 0; i < 64; i += 8) {
    const unsigned m = dropped >> i & 0xFF;
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
    const __m128i shuffle =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kGather.shuffle[m].data()));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(bytes, shuffle));
    to += kGather.kept[m];
  }
  return to;
}

}  // namespace

void rewrite_line_ends_32(InStream& in, OutStream& out, int eols) {
  rewrite_fast<Vectors32>(in, out, eols, compact_by_gathering);
}
