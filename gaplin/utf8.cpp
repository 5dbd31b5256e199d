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

// Of the 16 bytes at p, bit i for byte i: above 127; a lead byte of two
// bytes (C2 to DF, which read as signed lie from -62 to -33); a continuation
// byte.
struct HighBytes {
  unsigned high, leads, continuations;
};

HighBytes high_bytes_16(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i leads = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-63)),
                                      _mm_cmplt_epi8(bytes, _mm_set1_epi8(-32)));
  return {static_cast<unsigned>(_mm_movemask_epi8(bytes)),
          static_cast<unsigned>(_mm_movemask_epi8(leads)),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(-64))))};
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

bool is_valid_utf8(const char* text, std::size_t n) {
  Utf8Check check;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step while the text holds ASCII and two-byte characters
  // alone, the letters of most scripts: there the continuation bytes are
  // exactly the bytes after the lead bytes C2 to DF. Any other byte above
  // 127 leaves the rest to the check a byte at a time, from the step's start.
  unsigned after_lead = 0;  // the byte before the step is a lead byte
  for (; i + 16 <= n; i += 16) {
    const HighBytes bytes = high_bytes_16(text + i);
    if ((bytes.high & ~(bytes.leads | bytes.continuations)) != 0) break;
    if (bytes.continuations != (((bytes.leads << 1) | after_lead) & 0xFFFF)) return false;
    after_lead = bytes.leads >> 15;
  }
  check.needed = static_cast<int>(after_lead);
#endif
  check_utf8(check, text + i, n - i);
  return is_valid_utf8(check);
}

bool is_valid_utf8_in_block(const char* text, std::size_t n) {
#if defined(__SSE2__)
  // The same rule as is_valid_utf8's steps, 64 bytes a step, the bytes past
  // the text masked off; a lead byte last needs a continuation byte past it.
  std::uint64_t after_lead = 0;  // the byte before the step is a lead byte
  for (std::size_t i = 0; i < n; i += 64) {
    std::uint64_t high = 0, leads = 0, continuations = 0;
    for (int k = 0; k < 64; k += 16) {
      const HighBytes bytes = high_bytes_16(text + i + k);
      high |= std::uint64_t{bytes.high} << k;
      leads |= std::uint64_t{bytes.leads} << k;
      continuations |= std::uint64_t{bytes.continuations} << k;
    }
    const std::size_t left = n - i;
    const std::uint64_t in_text = left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
    high &= in_text;
    leads &= in_text;
    continuations &= in_text;
    if ((high & ~(leads | continuations)) != 0) {
      Utf8Check check;
      check.needed = static_cast<int>(after_lead);
      check_utf8(check, text + i, left);
      return is_valid_utf8(check);
    }
    if (continuations != ((leads << 1 | after_lead) & in_text)) return false;
    after_lead = left >= 64 ? leads >> 63 : leads >> (left - 1) & 1;
  }
  return after_lead == 0;
#else
  return is_valid_utf8(text, n);
#endif
}

std::size_t text_length(const char* text, std::size_t n) {
  return is_valid_utf8(text, n) ? count_leads(text, n) : n;
}
