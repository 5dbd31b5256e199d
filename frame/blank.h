#pragma once

// A white byte is one below 33 when read as a signed 8-bit number: the codes
// 1 to 32 and 128 to 255.
inline bool is_white(char c) { return static_cast<signed char>(c) < 33; }

// True when every byte before the terminating zero is white; the empty string
// and an absent name (nullptr) are blank.
bool is_blank(const char* s);
