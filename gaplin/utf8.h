// The characters of UTF-8 text. Valid UTF-8 has no overlong forms, no
// surrogates and nothing above U+10FFFF.
#pragma once

#include <cstddef>

#include "frame/vectors.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Whether every byte is below 128; inline, since gaplin asks it of most
// full lines.
inline bool is_ascii(const char* text, std::size_t n) {
#if defined(__SSE2__)
  // 32 bytes a step, so that text of other scripts is told at its first
  // letters; the last step may reach back over bytes already looked at.
  if (n >= 32) {
    auto high = [text](std::size_t at) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 16));
      return _mm_movemask_epi8(_mm_or_si128(a, b)) != 0;
    };
    for (std::size_t i = 0; i + 32 < n; i += 32)
      if (high(i)) return false;
    return !high(n - 32);
  }
#endif
  unsigned char any = 0;
  for (std::size_t i = 0; i < n; ++i) any |= static_cast<unsigned char>(text[i]);
  return any < 0x80;
}

// The bytes that are no continuation byte (0x80 to 0xBF): the characters of
// valid UTF-8, and in any text at most its bytes.
std::size_t count_leads(const char* text, std::size_t n);

// The check of a text that comes in stretches; a character may be cut
// between two of them.
struct Utf8Check {
  int needed = 0;                         // continuation bytes the character under way still needs
  unsigned char low = 0x80, high = 0xBF;  // the range of its next byte
  bool valid = true;                      // so far; once false, nothing more is read
};

void check_utf8(Utf8Check& check, const char* text, std::size_t n);

// Whether the whole text seen was valid UTF-8, its last character complete.
inline bool is_valid_utf8(const Utf8Check& check) {
  return check.valid && check.needed == 0;
}

// Whether the text is valid UTF-8: the rule, check_utf8 over the whole
// text.
bool is_valid_utf8_plain(const char* text, std::size_t n);

// The same with the paths of `width`, which the build and the processor
// must have: at most vector_width(). In a block, the check may read up to 63
// bytes past the text, into the block's slack at most.
bool is_valid_utf8_with(VectorWidth width, const char* text, std::size_t n);
bool is_valid_utf8_in_block_with(VectorWidth width, const char* text, std::size_t n);

// The vector variants, 16 or 32 bytes a step (utf8_16.cpp, utf8_32.cpp),
// where the build has the width.
bool is_valid_utf8_16(const char* text, std::size_t n);
bool is_valid_utf8_in_block_16(const char* text, std::size_t n);
bool is_valid_utf8_32(const char* text, std::size_t n);
bool is_valid_utf8_in_block_32(const char* text, std::size_t n);

// The length of a text: its characters when it is valid UTF-8, its bytes
// otherwise, as a single-byte code page counts them.
std::size_t text_length(const char* text, std::size_t n);
