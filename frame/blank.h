#pragma once

#include <cstddef>

// A white byte is one of the codes 1 to 32. Bytes 127 to 255 are text: the
// letters of UTF-8 and of the old code pages.
inline bool is_white(char c) {
  return static_cast<unsigned char>(c) - 1u < 32u;
}

// True when every byte before the terminating zero is white; the empty string
// and an absent name (nullptr) are blank.
bool is_blank(const char* s);

// The same test for the string in text[0, size): it ends at the first zero
// byte, if any.
inline bool is_blank(const char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] == '\0') return true;
    if (!is_white(text[i])) return false;
  }
  return true;
}
