// The vectors that the fast paths are written over: one small traits type per
// width, so that a loop is written once as a template over a type V and
// compiled for each. The types are Vectors16 (SSE2, vectors_16.h) and
// Vectors32 (AVX2, vectors_32.h); only the sources of one width include its
// header, and a source that includes vectors_32.h is compiled for AVX2
// (txtidy_vector_source in cmake/vectors.cmake). Everything here and there
// sits in an unnamed namespace, so that no inline copy compiled with one
// source's instructions can stand in for another's at link time; for the
// same reason such a source calls no inline function of other headers
// (tests/isa_symbols checks the objects). Which width a run takes is chosen
// once, in main, by vector_width() (vectors.h).
#pragma once

#include <cstdint>

namespace {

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
