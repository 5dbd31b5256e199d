// Compiled for AVX2.
#include <array>

#include "frame/separate_groups_fast.h"

namespace {

// For the eight bytes of a step with pairs before those of mask m, the
// shuffle that spreads them out, taking the pair from bytes 8 and 9 of its
// source, and the bytes written. Those of a mask with two bits side by side,
// which would write more than 16 bytes, are left out and never used.
struct Spread {
  alignas(16) std::array<std::array<char, 16>, 256> shuffle;
  std::array<unsigned char, 256> size;
};

constexpr Spread make_spread() {
  Spread spread{};
  for (unsigned m = 0; m < 256; ++m) {
    if ((m & m >> 1) != 0) continue;
    unsigned at = 0;
    for (unsigned i = 0; i < 8; ++i) {
      if ((m >> i & 1) != 0) {
        spread.shuffle[m][at++] = 8;
        spread.shuffle[m][at++] = 9;
      }
      spread.shuffle[m][at++] = static_cast<char>(i);
    }
    spread.size[m] = static_cast<unsigned char>(at);
  }
  return spread;
}

constexpr Spread kSpread = make_spread();

// A whole group with pairs, eight bytes a step: each step stores 16 bytes
// and keeps what its mask writes, with no branch on where the pairs are. A
// pair goes before a line that is not blank, two bytes or more, so pairs lie
// two bytes apart or more and a step writes 16 bytes at most; other pairs go
// the plain way.
char* write_group_spread(char* to, const char* group, std::uint64_t pairs) {
  if ((pairs & pairs >> 1) != 0) return write_group_in_runs<Vectors32>(to, group, 0, 64, pairs);
  const __m128i pair = _mm_cvtsi32_si128('\r' | '\n' << 8);
  for (int i = 0; i < 64; i += 8) {
    const unsigned m = pairs >> i & 0xFF;
    const __m128i source =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(group + i)), pair);
    const __m128i shuffle =
        _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.shuffle[m].data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(source, shuffle));
    to += kSpread.size[m];
  }
  return to;
}

}  // namespace

void find_group_bits_32(const char* p, std::size_t groups, unsigned wants, GroupBits* bits) {
  find_group_bits_fast<Vectors32>(p, groups, wants, bits);
}

std::size_t write_with_pairs_32(char* to, const char* from, const char* end, const char* chunk,
                                const std::uint64_t* pairs) {
  return write_with_pairs_fast<Vectors32>(to, from, end, chunk, pairs, write_group_spread);
}

const char* find_start_32(const StartBytes& starts, const char* from, const char* stop) {
  return find_start_fast<Vectors32>(starts, from, stop);
}
