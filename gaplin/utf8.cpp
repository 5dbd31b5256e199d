#include "gaplin/utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080;

#if defined(__SSE2__)
// The continuation bytes of text[0, n), 16 <= n <= 255 * 16: a continuation
// byte, read as signed, is below -64. They are counted 16 bytes a step in
// byte counters that cannot overflow, the last step reaching back over bytes
// already counted, which are masked off.
std::size_t continuations_in(const char* text, std::size_t n) {
  static constexpr char kLast[32] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                     0,  0,  0,  0,  0,  -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  const __m128i below = _mm_set1_epi8(-64);
  auto marks = [&](std::size_t at) {
    return _mm_cmplt_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)), below);
  };
  __m128i counters = _mm_setzero_si128();
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) counters = _mm_sub_epi8(counters, marks(i));
  if (i < n) {
    __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLast + (n - i)));
    counters = _mm_sub_epi8(counters, _mm_and_si128(marks(n - 16), last));
  }
  __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
}

#endif

}  // namespace

std::size_t count_leads(const char* text, std::size_t n) {
  std::size_t continuations = 0, i = 0;
#if defined(__SSE2__)
  constexpr std::size_t kBatch = 255 * 16;
  for (std::size_t batch; n - i >= 16; i += batch) {
    batch = n - i < kBatch ? n - i : kBatch;
    continuations += continuations_in(text + i, batch);
  }
#endif
  for (; i < n; ++i) continuations += (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  return n - continuations;
}

void check_utf8(Utf8Check& check, const char* text, std::size_t n) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* const end = p + n;
  // The state is kept in locals through the loop and stored once.
  int needed = check.needed;
  unsigned char low = check.low, high = check.high;
  bool valid = check.valid;
  while (valid && p < end) {
    if (needed > 0) {
      unsigned char byte = *p++;
      valid = byte >= low && byte <= high;
      --needed;
      low = 0x80;
      high = 0xBF;
      continue;
    }
    // Runs of ASCII, eight bytes a step.
    for (std::uint64_t word; end - p >= 8; p += 8) {
      std::memcpy(&word, p, 8);
      if ((word & kHighBits) != 0) break;
    }
    if (p == end) break;
    unsigned char byte = *p++;
    if (byte < 0x80) continue;
    // The two-byte letters of most scripts, taken whole.
    if (byte >= 0xC2 && byte <= 0xDF && p < end && (*p & 0xC0) == 0x80) {
      ++p;
      continue;
    }
    valid = byte >= 0xC2 && byte <= 0xF4;
    needed = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    low = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
    high = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
  }
  check = {needed, low, high, valid};
}

bool is_valid_utf8_plain(const char* text, std::size_t n) {
  Utf8Check check;
  check_utf8(check, text, n);
  return is_valid_utf8(check);
}

bool is_valid_utf8_with(VectorWidth width, const char* text, std::size_t n) {
  if constexpr (kBuiltVectors >= VectorWidth::k32)
    if (width == VectorWidth::k32) return is_valid_utf8_32(text, n);
  if constexpr (kBuiltVectors >= VectorWidth::k16)
    if (width == VectorWidth::k16) return is_valid_utf8_16(text, n);
  return is_valid_utf8_plain(text, n);
}

bool is_valid_utf8_in_block_with(VectorWidth width, const char* text, std::size_t n) {
  if constexpr (kBuiltVectors >= VectorWidth::k32)
    if (width == VectorWidth::k32) return is_valid_utf8_in_block_32(text, n);
  if constexpr (kBuiltVectors >= VectorWidth::k16)
    if (width == VectorWidth::k16) return is_valid_utf8_in_block_16(text, n);
  return is_valid_utf8_plain(text, n);
}

std::size_t text_length(const char* text, std::size_t n) {
  return is_valid_utf8_plain(text, n) ? count_leads(text, n) : n;
}
