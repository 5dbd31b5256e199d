// The rules of utf8.h a vector at a time, over a vector traits type:
// is_ascii_plain, count_leads_plain and is_valid_utf8_plain. Only utf8_16.cpp
// and utf8_32.cpp include it, each for its own width. None calls an inline
// function of the frame (see vector_traits.h).
//
// The UTF-8 check.
// A byte is judged from itself and the three bytes before it, loaded as
// vectors one, two and three bytes back (in the first step, the first vector
// moved up), so that no byte shuffle is needed
// and SSE2 suffices:
//   - it is a continuation byte (80 to BF) exactly when the byte before is a
//     lead byte (C0 or above), or the one two back is E0 or above, or the
//     one three back F0 or above;
//   - it is none of C0, C1 and F5 to FF, which valid UTF-8 never holds;
//   - after E0, ED, F0 and F4 it lies in A0-BF, 80-9F, 90-BF and 80-8F,
//     which rules out the overlong forms of three and four bytes, the
//     surrogates and what lies above U+10FFFF.
// A character cut short at the end is a lead byte left needing bytes past
// the text. The bytes before the text read as zero bytes, ASCII; a step
// that reaches past the text judges its bytes there but keeps no finding of
// theirs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/vector_traits.h"

namespace {  // each including source compiles its own copy, for its width

template <class V>
typename V::Vector at_least(typename V::Vector v, unsigned char low) {
  const typename V::Vector bound = V::splat(static_cast<char>(low));
  return V::equal(V::least(v, bound), bound);
}

template <class V>
typename V::Vector byte_is(typename V::Vector v, unsigned char byte) {
  return V::equal(v, V::splat(static_cast<char>(byte)));
}

template <class V>
typename V::Vector signed_below(typename V::Vector v, unsigned char byte) {
  return V::less(v, V::splat(static_cast<char>(byte)));
}

template <class V>
typename V::Vector signed_above(typename V::Vector v, unsigned char byte) {
  return V::less(V::splat(static_cast<char>(byte)), v);
}

// Bit i set where byte i of `at` breaks the rules above, `one`, `two` and
// `three` holding the bytes one, two and three before each of its bytes.
template <class V>
std::uint32_t broken_bits(typename V::Vector at, typename V::Vector one, typename V::Vector two,
                          typename V::Vector three) {
  using Vector = typename V::Vector;
  // Read with sign, the continuation bytes are those below -64.
  const Vector continues = signed_below<V>(at, 0xC0);
  const Vector two_bytes = byte_is<V>(V::both(at, V::splat(static_cast<char>(0xFE))), 0xC0);
  // Without a byte of E0 or above among these and the three before, the
  // rules are those of one and two bytes.
  if ((V::top_bits(at_least<V>(at, 0xE0)) | V::top_bits(at_least<V>(three, 0xE0))) == 0) {
    const Vector broken = V::equal(V::equal(continues, at_least<V>(one, 0xC0)), V::splat(0));
    return V::top_bits(V::either(broken, two_bytes));
  }
  const Vector must_continue = V::either(
      at_least<V>(one, 0xC0), V::either(at_least<V>(two, 0xE0), at_least<V>(three, 0xF0)));
  Vector broken = V::equal(V::equal(continues, must_continue), V::splat(0));
  broken = V::either(broken, V::either(at_least<V>(at, 0xF5), two_bytes));
  // The ranges after the four lead bytes with narrower ones, compared with
  // sign among continuation bytes; a byte that is none is broken already.
  broken = V::either(broken, V::both(byte_is<V>(one, 0xE0), signed_below<V>(at, 0xA0)));
  broken = V::either(broken, V::both(byte_is<V>(one, 0xED), signed_above<V>(at, 0x9F)));
  broken = V::either(broken, V::both(byte_is<V>(one, 0xF0), signed_below<V>(at, 0x90)));
  broken = V::either(broken, V::both(byte_is<V>(one, 0xF4), signed_above<V>(at, 0x8F)));
  return V::top_bits(broken);
}

// The same for the bytes at p, p[-3] to p[kBytes - 1] read.
template <class V>
std::uint32_t broken_bits_at(const char* p) {
  return broken_bits<V>(V::load(p), V::load(p - 1), V::load(p - 2), V::load(p - 3));
}

// Whether a lead byte among the last three bytes of text[0, n) needs bytes
// past it.
inline bool ends_cut_short(const char* text, std::size_t n) {
  auto byte = [&](std::size_t back) { return static_cast<unsigned char>(text[n - back]); };
  return (n >= 1 && byte(1) >= 0xC0) || (n >= 2 && byte(2) >= 0xE0) || (n >= 3 && byte(3) >= 0xF0);
}

// `kInBlock`: the text lies in an input block and up to kBytes - 1 bytes
// past it may be read; otherwise the last bytes are judged from a copy.
// `ShiftIn(v, k)` is v moved k bytes up, zero bytes coming in: the bytes
// before those of the first step.
template <class V, bool kInBlock, class ShiftIn>
bool is_valid_utf8_fast(const char* text, std::size_t n, ShiftIn shift_in) {
  constexpr std::size_t kStep = V::kBytes;
  auto in_text = [](std::size_t left) {
    return left >= kStep ? ~std::uint32_t{0} : (std::uint32_t{1} << left) - 1;
  };
  if (n == 0) return true;
  if (!kInBlock && n < kStep) {
    char copy[kStep] = {};
    std::memcpy(copy, text, n);
    return is_valid_utf8_fast<V, true>(copy, n, shift_in);
  }
  const typename V::Vector first = V::load(text);
  if ((broken_bits<V>(first, shift_in(first, 1), shift_in(first, 2), shift_in(first, 3)) &
       in_text(n)) != 0)
    return false;
  std::size_t i = kStep;
  for (; i + kStep <= n; i += kStep)
    if (broken_bits_at<V>(text + i) != 0) return false;
  if (i < n) {
    std::uint32_t broken;
    if (kInBlock) {
      broken = broken_bits_at<V>(text + i);
    } else {
      char last[3 + kStep] = {};
      std::memcpy(last, text + i - 3, 3 + (n - i));
      broken = broken_bits_at<V>(last + 3);
    }
    if ((broken & in_text(n - i)) != 0) return false;
  }
  return !ends_cut_short(text, n);
}

// Whether every byte is below 128, 32 bytes a step, so that text of other
// scripts is told at its first letters; the last step may reach back over
// bytes already looked at.
template <class V>
bool is_ascii_fast(const char* text, std::size_t n) {
  if (n < 32) {
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i) any |= static_cast<unsigned char>(text[i]);
    return any < 0x80;
  }
  auto high = [text](std::size_t at) {
    typename V::Vector any = V::load(text + at);
    for (std::size_t k = V::kBytes; k < 32; k += V::kBytes)
      any = V::either(any, V::load(text + at + k));
    return V::top_bits(any) != 0;
  };
  for (std::size_t i = 0; i + 32 < n; i += 32)
    if (high(i)) return false;
  return !high(n - 32);
}

// 32 bytes of zero, then as many of all ones: loaded from 32 - kBytes + k,
// a mask of the last k bytes of a vector.
constexpr char kLastBytes[64] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// The continuation bytes of text[0, n), kBytes <= n <= 255 * kBytes: a
// continuation byte, read as signed, is below -64. They are counted a vector
// a step in byte counters that cannot overflow, the last step reaching back
// over bytes already counted, which are masked off.
template <class V>
std::size_t continuations_in(const char* text, std::size_t n) {
  constexpr std::size_t kStep = V::kBytes;
  const typename V::Vector below = V::splat(-64);
  typename V::Vector counters = V::splat(0);
  std::size_t i = 0;
  for (; i + kStep <= n; i += kStep)
    counters = V::minus(counters, V::less(V::load(text + i), below));
  if (i < n) {
    const typename V::Vector last = V::load(kLastBytes + 32 - kStep + (n - i));
    counters = V::minus(counters, V::both(V::less(V::load(text + n - kStep), below), last));
  }
  return V::byte_sum(counters);
}

// count_leads_plain in batches of 255 vectors; a text shorter than a vector
// a byte at a time.
template <class V>
std::size_t count_leads_fast(const char* text, std::size_t n) {
  constexpr std::size_t kBatch = 255 * V::kBytes;
  std::size_t continuations = 0, i = 0;
  for (std::size_t batch; n - i >= V::kBytes; i += batch) {
    batch = n - i < kBatch ? n - i : kBatch;
    continuations += continuations_in<V>(text + i, batch);
  }
  for (; i < n; ++i) continuations += (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  return n - continuations;
}

}  // namespace
