// The switch table: one entry per accepted letter, in one of four kinds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/program.h"
#include "frame/settings.h"

// How a switch number beyond the signed 32-bit range is formed.
enum class Overflow { kSaturate, kWrap };

// The rules of one switch number. Without a message the number has no range
// and takes the low 16 bits of its 32-bit value.
struct NumberRule {
  int low, high;
  std::int16_t fallback;  // given to a setting still unset after the walk
  const char* message;    // printed with low and high when out of range
  Overflow overflow = Overflow::kSaturate;
};

inline constexpr NumberRule kBufferSize{1000, 25000, 25000, "Buffer size must be %d - %d\n"};

enum class SwitchKind { kFlag, kNumber, kText, kHandler };

// A handler of a program's own reads the value itself and ends the process on
// a bad one; `quiet` tells whether a -Q has been read so far.
using SwitchHandler = void (*)(const Program& program, const char* value, bool quiet, void* target);

struct Switch {
  char letter;  // lower case
  SwitchKind kind;
  void* target;  // bool, std::int16_t, char[capacity] or the handler's own
  const NumberRule* rule = nullptr;
  std::size_t capacity = 0;        // of a text field, terminator included
  const char* too_long = nullptr;  // printed with capacity - 1
  SwitchHandler handler = nullptr;
};

inline Switch flag_switch(char letter, bool& target) {
  return {letter, SwitchKind::kFlag, &target};
}
inline Switch number_switch(char letter, std::int16_t& target, const NumberRule& rule) {
  return {letter, SwitchKind::kNumber, &target, &rule};
}
template <std::size_t N>
Switch text_switch(char letter, char (&field)[N], const char* too_long) {
  return {letter, SwitchKind::kText, field, nullptr, N, too_long};
}
inline Switch handler_switch(char letter, SwitchHandler handler, void* target) {
  return {letter, SwitchKind::kHandler, target, nullptr, 0, nullptr, handler};
}

// Reads a switch value as a decimal number: white bytes 9 to 13 and 32 at the
// start skipped, an optional sign, the digits up to the first other byte (none
// reads as 0), formed as a signed 32-bit number.
std::int32_t read_switch_number(const char* value, Overflow overflow);
