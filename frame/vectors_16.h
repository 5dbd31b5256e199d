// The vector traits type of 16 bytes, for the sources of that width alone
// (vector_traits.h).
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "frame/vector_traits.h"

namespace {

struct Vectors16 {
  using Vector = __m128i;
  static constexpr int kBytes = 16;

  static Vector load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const Vector*>(p)); }
  static void store(char* p, Vector v) { _mm_storeu_si128(reinterpret_cast<Vector*>(p), v); }
  static Vector splat(char byte) { return _mm_set1_epi8(byte); }
  static Vector all_ones() { return _mm_set1_epi8(-1); }
  static Vector equal(Vector a, Vector b) { return _mm_cmpeq_epi8(a, b); }
  static Vector both(Vector a, Vector b) { return _mm_and_si128(a, b); }
  static Vector either(Vector a, Vector b) { return _mm_or_si128(a, b); }
  static Vector minus(Vector a, Vector b) { return _mm_sub_epi8(a, b); }
  static Vector least(Vector a, Vector b) { return _mm_min_epu8(a, b); }   // without sign
  static Vector less(Vector a, Vector b) { return _mm_cmplt_epi8(a, b); }  // with sign
  // Byte i of `a` where byte i of `mask` is all ones, of `b` where it is zero.
  static Vector pick(Vector mask, Vector a, Vector b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
  }
  // The bytes of v moved up kShift places, the last kShift bytes of `before`
  // first: the vector that starts kShift bytes before v, where it follows
  // `before`.
  template <int kShift>
  static Vector shift_in(Vector before, Vector v) {
    return _mm_or_si128(_mm_slli_si128(v, kShift), _mm_srli_si128(before, 16 - kShift));
  }
  // Bit i is the top bit of byte i.
  static std::uint32_t top_bits(Vector v) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
  }
  // The sum of its bytes, read without sign.
  static std::uint32_t byte_sum(Vector v) {
    const __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::uint32_t>(_mm_extract_epi16(sums, 4));
  }
};

}  // namespace
