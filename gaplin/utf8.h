// The characters of UTF-8 text. Valid UTF-8 has no overlong forms, no
// surrogates and nothing above U+10FFFF.
#pragma once

#include <cstddef>

#include "frame/vectors.h"

// Whether every byte is below 128: the rule, a byte at a time; inline, since
// is_ascii_with is.
inline bool is_ascii_plain(const char* text, std::size_t n) {
  unsigned char any = 0;
  for (std::size_t i = 0; i < n; ++i) any |= static_cast<unsigned char>(text[i]);
  return any < 0x80;
}

// The bytes that are no continuation byte (0x80 to 0xBF): the characters of
// valid UTF-8, and in any text at most its bytes. The rule, a byte at a time.
std::size_t count_leads_plain(const char* text, std::size_t n);

// The vector variants (utf8_16.cpp, utf8_32.cpp), where the build has the
// width.
bool is_ascii_16(const char* text, std::size_t n);
bool is_ascii_32(const char* text, std::size_t n);
std::size_t count_leads_16(const char* text, std::size_t n);
std::size_t count_leads_32(const char* text, std::size_t n);

// The same with the paths of `width`, which the build and the processor must
// have: at most vector_width(). Inline, since gaplin asks them of most lines
// that it does not find in an input block.
inline bool is_ascii_with(VectorWidth width, const char* text, std::size_t n) {
  if constexpr (kBuiltVectors >= VectorWidth::k32)
    if (width == VectorWidth::k32) return is_ascii_32(text, n);
  if constexpr (kBuiltVectors >= VectorWidth::k16)
    if (width == VectorWidth::k16) return is_ascii_16(text, n);
  return is_ascii_plain(text, n);
}

inline std::size_t count_leads_with(VectorWidth width, const char* text, std::size_t n) {
  if constexpr (kBuiltVectors >= VectorWidth::k32)
    if (width == VectorWidth::k32) return count_leads_32(text, n);
  if constexpr (kBuiltVectors >= VectorWidth::k16)
    if (width == VectorWidth::k16) return count_leads_16(text, n);
  return count_leads_plain(text, n);
}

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
