/*
 * Instantiates the templates of utf8_fast.h for 16-byte vectors, with shift_in supplying the UTF-8
 * check's first step.
 */
#include "frame/vectors_16.h"
#include "gaplin/utf8.h"
#include "gaplin/utf8_fast.h"

namespace {

__m128i shift_in(__m128i v, int k) {
  // The intrinsic needs its count as a compile-time constant, hence a branch for each k.
  return k == 1 ? _mm_slli_si128(v, 1) : k == 2 ? _mm_slli_si128(v, 2) : _mm_slli_si128(v, 3);
}

}  // namespace

bool is_valid_utf8_16(const char* text, std::size_t n) {
  return is_valid_utf8_fast<Vectors16, false>(text, n, shift_in);
}

bool is_valid_utf8_in_block_16(const char* text, std::size_t n) {
  return is_valid_utf8_fast<Vectors16, true>(text, n, shift_in);
}

bool is_ascii_16(const char* text, std::size_t n) {
  return is_ascii_fast<Vectors16>(text, n);
}

std::size_t count_leads_16(const char* text, std::size_t n) {
  return count_leads_fast<Vectors16>(text, n);
}
