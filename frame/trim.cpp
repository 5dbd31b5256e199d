/*
 * Trims white bytes inside the caller's own buffer, so the string must be writable.
 */
#include "frame/trim.h"

#include <cstring>

#include "frame/blank.h"

char* trim_trailing(char* s) {
  std::size_t n = std::strlen(s);
  while (n > 0 && is_white(s[n - 1])) --n;
  s[n] = '\0';
  return s;
}

char* strip_leading(char* s) {
  char* text = s;
  while (*text != '\0' && is_white(*text)) ++text;
  // The ranges may overlap, hence memmove; + 1 takes the terminator along.
  if (text != s) std::memmove(s, text, std::strlen(text) + 1);
  return s;
}

char* trim_both(char* s) {
  return strip_leading(trim_trailing(s));
}
