/*
 * Reads a switch's value as a 32-bit number, and separately tests whether a value has the form its
 * kind of switch takes; for numbers the test is stricter, refusing the leading blanks and trailing
 * text that the reader tolerates.
 */
#include "frame/switches.h"

#include <cstring>

std::int32_t read_switch_number(const char* value, Overflow overflow) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(value);
  while (*p == ' ' || (*p >= 9 && *p <= 13)) ++p;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;

  // The magnitude, kept modulo 2^32 when wrapping and stopped at 2^31 when
  // saturating, which is just past the largest magnitude either sign needs.
  constexpr std::uint64_t kCeiling = std::uint64_t{1} << 31;
  std::uint64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Cut back below 2^32 after each digit, the magnitude cannot overflow 64 bits however long the
    // number.
    magnitude = magnitude * 10 + (*p - '0');
    if (overflow == Overflow::kWrap)
      magnitude &= 0xFFFFFFFFu;
    else if (magnitude > kCeiling)
      magnitude = kCeiling;
  }
  // Only the positive side needs this: "-2147483648" also stops at 2^31, and negating that gives
  // INT32_MIN exactly.
  if (overflow == Overflow::kSaturate && !negative && magnitude == kCeiling) return INT32_MAX;
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  // Negated while unsigned, where wrapping is defined: a wrapped "-4294967295" gives 1.
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

bool has_switch_form(const Switch& entry, const char* value) {
  if (std::holds_alternative<FlagSwitch>(entry.kind)) return *value == '\0';
  if (std::holds_alternative<NumberSwitch>(entry.kind)) {
    if (*value == '\0') return true;
    if (*value == '+' || *value == '-') ++value;
    const std::size_t digits = std::strspn(value, "0123456789");
    // A lone sign fails here, having no digits.
    return digits > 0 && value[digits] == '\0';
  }
  if (const auto* own = std::get_if<OwnSwitch>(&entry.kind))
    return own->form == nullptr || own->form(value);
  return true;
}
