// Compiled for AVX2.
#include "frame/vectors_32.h"
#include "gaplin/utf8.h"
#include "gaplin/utf8_fast.h"

namespace {

// The high lane takes the low lane's last bytes, the low lane zero bytes.
__m256i shift_in(__m256i v, int k) {
  const __m256i below = _mm256_permute2x128_si256(v, v, 0x08);
  return k == 1   ? _mm256_alignr_epi8(v, below, 15)
         : k == 2 ? _mm256_alignr_epi8(v, below, 14)
                  : _mm256_alignr_epi8(v, below, 13);
}

}  // namespace

bool is_valid_utf8_32(const char* text, std::size_t n) {
  return is_valid_utf8_fast<Vectors32, false>(text, n, shift_in);
}

bool is_valid_utf8_in_block_32(const char* text, std::size_t n) {
  return is_valid_utf8_fast<Vectors32, true>(text, n, shift_in);
}

bool is_ascii_32(const char* text, std::size_t n) {
  return is_ascii_fast<Vectors32>(text, n);
}

std::size_t count_leads_32(const char* text, std::size_t n) {
  return count_leads_fast<Vectors32>(text, n);
}
