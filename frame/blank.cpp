/*
 * One pass that stops at the first text byte it meets.
 */
#include "frame/blank.h"

bool is_blank(const char* s) {
  if (s == nullptr) return true;
  for (; *s != '\0'; ++s)
    if (!is_white(*s)) return false;
  return true;
}
