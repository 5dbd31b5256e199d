// A group's marked bytes each written as r bytes (0 to 2), eight bytes a
// step through one byte shuffle: for the sources compiled for AVX2 alone,
// which include it; all of it sits in an unnamed namespace (see
// vector_traits.h).
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace {

// For the eight bytes of a step whose marked ones are the bits of mask m,
// the shuffle that writes the others as they are and each marked one as
// bytes 8 to 8 + r - 1 of its source, and the bytes it writes: 16 at most.
// Plain arrays: the members of std::array would be emitted as shared symbols
// where they are not inlined.
struct Spread {
  alignas(16) char shuffle[256][16];
  unsigned char size[256];
};

constexpr Spread make_spread(unsigned r) {
  Spread spread{};
  for (unsigned m = 0; m < 256; ++m) {
    unsigned at = 0;
    for (unsigned i = 0; i < 8; ++i) {
      if ((m >> i & 1) == 0) {
        spread.shuffle[m][at++] = static_cast<char>(i);
        continue;
      }
      for (unsigned k = 0; k < r; ++k) spread.shuffle[m][at++] = static_cast<char>(8 + k);
    }
    spread.size[m] = static_cast<unsigned char>(at);
  }
  return spread;
}

// Writes the 64 bytes at `group` to `to` with those marked in `marked` each
// as the kR bytes in the low bytes of `written`, by the spread of kR, with
// no branch on where they lie: each step stores 16 bytes (8 when nothing is
// written for a marked byte) and keeps what its mask writes. Returns the
// end of what it wrote.
template <unsigned kR>
char* spread_group(const char* group, std::uint64_t marked, __m128i written, const Spread& spread,
                   char* to) {
  for (int i = 0; i < 64; i += 8) {
    const unsigned m = marked >> i & 0xFF;
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(group + i));
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(spread.shuffle[m]));
    if constexpr (kR == 0) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(bytes, shuffle));
    } else {
      const __m128i source = _mm_unpacklo_epi64(bytes, written);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(source, shuffle));
    }
    to += spread.size[m];
  }
  return to;
}

}  // namespace
