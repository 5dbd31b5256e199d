// The vectors that the fast paths are written over: one small traits type per
// width, so that a loop is written once as a template and compiled for each.
// A source that instantiates a loop with Vectors32 is compiled for AVX2 and
// only that source is (txtidy_vector_source in cmake/vectors.cmake); the
// types sit in an unnamed namespace so that no inline copy compiled with one
// source's instructions can stand in for another's at link time. For the
// same reason such a source calls no inline function of other headers.
#pragma once

#include <cstdint>

#if defined(__SSE2__) || defined(__AVX2__)
#include <immintrin.h>
#endif

namespace {

#if defined(__SSE2__)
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
  // Bit i is the top bit of byte i.
  static std::uint32_t top_bits(Vector v) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
  }
};
#endif

#if defined(__AVX2__)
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
  static std::uint32_t top_bits(Vector v) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
  }
};
#endif

// Bit i is set where p[i] is `byte`, for the 64 bytes at p.
template <class V>
std::uint64_t byte_bits_64(const char* p, char byte) {
  const typename V::Vector wanted = V::splat(byte);
  std::uint64_t bits = 0;
  for (int i = 0; i < 64; i += V::kBytes)
    bits |= std::uint64_t{V::top_bits(V::equal(V::load(p + i), wanted))} << i;
  return bits;
}

// Copies the 64 bytes at `from` to `to`; the two may not overlap.
template <class V>
void copy_64(char* to, const char* from) {
  for (int i = 0; i < 64; i += V::kBytes) V::store(to + i, V::load(from + i));
}

}  // namespace
