// The switch table: one entry per accepted letter, in one of four kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <variant>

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

// The four kinds of switch, each with the field it fills.
struct FlagSwitch {
  bool* flag;
};
struct NumberSwitch {
  std::int16_t* number;
  const NumberRule* rule;
};
struct TextSwitch {
  std::span<char> field;  // terminator included
  const char* too_long;   // printed with the field's size - 1
};
// A program's own reading of a value into its own field: it ends the process
// on a bad value; `quiet` tells whether a -Q has been read so far. `form`
// tells the values it is written with, all when it is absent.
struct OwnSwitch {
  std::function<void(const Program& program, const char* value, bool quiet)> read;
  bool (*form)(const char* value) = nullptr;
};

struct Switch {
  char letter;  // lower case
  std::variant<FlagSwitch, NumberSwitch, TextSwitch, OwnSwitch> kind;
};

inline Switch flag_switch(char letter, bool& flag) {
  return {letter, FlagSwitch{&flag}};
}
inline Switch number_switch(char letter, std::int16_t& number, const NumberRule& rule) {
  return {letter, NumberSwitch{&number, &rule}};
}
template <std::size_t N>
Switch text_switch(char letter, char (&field)[N], const char* too_long) {
  return {letter, TextSwitch{field, too_long}};
}
// `form` may be nullptr: any value.
template <class Read>
Switch own_switch(char letter, bool (*form)(const char* value), Read read) {
  return {letter, OwnSwitch{std::move(read), form}};
}

// Whether `value` is written as the switch's values are: nothing for a flag;
// an optional sign and digits, or nothing, for a number; any text for a text
// value; the program's own form for its own kind. Where '/' may begin a path,
// a '/' argument is a switch only with a value of its switch's form.
bool has_switch_form(const Switch& entry, const char* value);

// Reads a switch value as a decimal number: white bytes 9 to 13 and 32 at the
// start skipped, an optional sign, the digits up to the first other byte (none
// reads as 0), formed as a signed 32-bit number.
std::int32_t read_switch_number(const char* value, Overflow overflow);
