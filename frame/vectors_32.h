// The vector traits type of 32 bytes, for the sources compiled for AVX2
// alone (vector_traits.h). Those may use the 16-byte type too.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "frame/vector_traits.h"
#include "frame/vectors_16.h"

namespace {

struct Vectors32 {
  using Vector = __m256i;
  static constexpr int kBytes = 32;

  static Vector load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const Vector*>(p));
  }
  static void store(char* p, Vector v) { _mm256_storeu_si256(reinterpret_cast<Vector*>(p), v); }
  static Vector splat(char byte) { return _mm256_set1_epi8(byte); }
  static Vector all_ones() { return _mm256_set1_epi8(-1); }
  static Vector equal(Vector a, Vector b) { return _mm256_cmpeq_epi8(a, b); }
  static Vector both(Vector a, Vector b) { return _mm256_and_si256(a, b); }
  static Vector either(Vector a, Vector b) { return _mm256_or_si256(a, b); }
  static Vector minus(Vector a, Vector b) { return _mm256_sub_epi8(a, b); }
  static Vector least(Vector a, Vector b) { return _mm256_min_epu8(a, b); }
  static Vector less(Vector a, Vector b) { return _mm256_cmpgt_epi8(b, a); }
  static Vector pick(Vector mask, Vector a, Vector b) { return _mm256_blendv_epi8(b, a, mask); }
  template <int kShift>
  static Vector shift_in(Vector before, Vector v) {
    // The high half of `before` and the low half of v: the 16 bytes that
    // end where v's high half begins.
    const Vector middle = _mm256_permute2x128_si256(before, v, 0x21);
    return _mm256_alignr_epi8(v, middle, 16 - kShift);
  }
  static std::uint32_t top_bits(Vector v) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
  }
  static std::uint32_t byte_sum(Vector v) {
    const __m256i sums = _mm256_sad_epu8(v, _mm256_setzero_si256());
    const __m128i halves =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(halves)) +
           static_cast<std::uint32_t>(_mm_extract_epi16(halves, 4));
  }
};

}  // namespace
