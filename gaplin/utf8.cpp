/*
 * Checks UTF-8 and counts characters a byte at a time, and sends checks for a given width to the
 * vector variants. The decoding is in check_utf8, which keeps a character under way in Utf8Check,
 * so stretches of one text must go to the same check in order. The whole-text check runs it once
 * from a fresh state, and text_length lets the verdict choose between characters and bytes.
 */
#include "gaplin/utf8.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080;

}  // namespace

std::size_t count_leads_plain(const char* text, std::size_t n) {
  std::size_t continuations = 0;
  for (std::size_t i = 0; i < n; ++i)
    continuations += (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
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
      // Only a character's second byte can have a narrowed range, so its third and fourth go back
      // to 80-BF.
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
    // For ED A0 80, the surrogate U+D800, ED sets high to 9F, so A0 fails on the next turn.
    low = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
    high = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
  }
  check = {needed, low, high, valid};
}

bool is_valid_utf8_plain(const char* text, std::size_t n) {
  Utf8Check check;
  check_utf8(check, text, n);
  return is_valid_utf8(check);
}

bool is_valid_utf8_with(VectorWidth width, const char* text, std::size_t n) {
  if constexpr (kBuiltVectors >= VectorWidth::k32)
    if (width == VectorWidth::k32) return is_valid_utf8_32(text, n);
  if constexpr (kBuiltVectors >= VectorWidth::k16)
    if (width == VectorWidth::k16) return is_valid_utf8_16(text, n);
  return is_valid_utf8_plain(text, n);
}

bool is_valid_utf8_in_block_with(VectorWidth width, const char* text, std::size_t n) {
  if constexpr (kBuiltVectors >= VectorWidth::k32)
    if (width == VectorWidth::k32) return is_valid_utf8_in_block_32(text, n);
  if constexpr (kBuiltVectors >= VectorWidth::k16)
    if (width == VectorWidth::k16) return is_valid_utf8_in_block_16(text, n);
  return is_valid_utf8_plain(text, n);
}

std::size_t text_length(const char* text, std::size_t n) {
  return is_valid_utf8_plain(text, n) ? count_leads_plain(text, n) : n;
}
