// The short find strings' search with 32-byte vectors: compiled for AVX2, and
// called only where the processor has it.
#include <array>

#include "frame/vectors_32.h"
#include "swapsy/short_find.h"

namespace {

// For the eight bytes of a step whose occurrences of a one-byte find string
// are the bits of mask m, the byte shuffle that writes each occurrence as a
// replacement of r bytes (0 or 2), taken from bytes 8 and 9 of its source,
// and the bytes it writes: 16 at most.
struct Spread {
  alignas(16) std::array<std::array<char, 16>, 256> shuffle;
  std::array<unsigned char, 256> size;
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

constexpr Spread kDelete = make_spread(0), kDouble = make_spread(2);

// replace_short for a one-byte find string and a replacement of 0 or 2
// bytes, eight bytes a step with no branch on where the occurrences lie:
// each step stores 16 bytes and keeps what its mask writes. Dense
// occurrences, such as every blank of white-heavy text, cost no more than
// rare ones.
template <bool kFold>
std::int64_t replace_by_spreading(const Swap& swap, const char* text, std::size_t n, OutStream& out,
                                  std::size_t& done, const Spread& spread) {
  const ShortFind<Vectors32> find = short_find_vectors<Vectors32>(swap.finder);
  std::uint16_t pair_bytes = 0;
  std::memcpy(&pair_bytes, swap.replacement, 2);
  const __m128i pair = _mm_cvtsi32_si128(pair_bytes);
  const char* group = text;
  std::int64_t count = 0;
  for (; text + n - group >= static_cast<std::ptrdiff_t>(kGroup); group += kGroup) {
    const std::uint64_t bits = occurrence_bits<Vectors32, 1, kFold>(find, group);
    count += __builtin_popcountll(bits);
    if (out.len >= kBlockSize) write_block(out);
    char* to = out.block + out.len;
    for (std::size_t i = 0; i < kGroup; i += 8) {
      const unsigned m = bits >> i & 0xFF;
      const __m128i source =
          _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(group + i)), pair);
      const __m128i shuffle =
          _mm_load_si128(reinterpret_cast<const __m128i*>(spread.shuffle[m].data()));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(source, shuffle));
      to += spread.size[m];
    }
    out.len = static_cast<std::size_t>(to - out.block);
  }
  done = static_cast<std::size_t>(group - text);
  return count;
}

template <bool kFold>
std::int64_t replace_one_byte(const Swap& swap, const char* text, std::size_t n, OutStream& out,
                              std::size_t& done) {
  if (swap.r == 0) return replace_by_spreading<kFold>(swap, text, n, out, done, kDelete);
  if (swap.r == 2) return replace_by_spreading<kFold>(swap, text, n, out, done, kDouble);
  return replace_short<Vectors32, 1, kFold>(swap, text, n, out, done);
}

}  // namespace

ShortFindPaths short_find_paths_32(std::size_t m, bool fold) {
  ShortFindPaths paths = short_find_paths<Vectors32>(m, fold);
  if (m == 1) paths.replace = fold ? replace_one_byte<true> : replace_one_byte<false>;
  return paths;
}
