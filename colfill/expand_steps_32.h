// expand_block_plain for tabs of at most kStepMostSpaces spaces, eight
// bytes a step through byte shuffles, with no branch on where the tabs lie:
// for expand_32.cpp alone, compiled for AVX2; all of it sits in an unnamed
// namespace (see vector_traits.h).
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "colfill/expand.h"
#include "colfill/expand_fast.h"
#include "frame/group_runs.h"
#include "frame/vector_traits.h"
#include "frame/vectors_32.h"

namespace {

// Eight bytes, each a tab of up to 8 spaces, make at most the 64 bytes that
// a step stores.
constexpr std::size_t kStepMostSpaces = 8;

// For the eight bytes of a step whose tabs are the bits of mask m, the
// shuffle that writes the others as they are and each tab as `spaces`
// copies of byte 8 of its source, a space, and the bytes it writes. Plain
// arrays: the members of std::array would be emitted as shared symbols
// where they are not inlined.
struct TabSteps {
  alignas(64) char shuffle[256][64];
  unsigned char size[256];
  bool made;  // for `spaces`
  std::size_t spaces;
};

void make_tab_steps(TabSteps& steps, std::size_t spaces) {
  for (unsigned m = 0; m < 256; ++m) {
    unsigned at = 0;
    for (unsigned i = 0; i < 8; ++i) {
      if ((m >> i & 1) == 0) {
        steps.shuffle[m][at++] = static_cast<char>(i);
        continue;
      }
      for (std::size_t k = 0; k < spaces; ++k) steps.shuffle[m][at++] = 8;
    }
    steps.size[m] = static_cast<unsigned char>(at);
    while (at < 64) steps.shuffle[m][at++] = 8;
  }
  steps.made = true;
  steps.spaces = spaces;
}

// The steps of the last tab size asked for; a run asks for one.
TabSteps tab_steps;

// Writes the group of 64 bytes at p, its tabs the bits of `tabs`, at `to`;
// returns the end of what it wrote. Each step stores 64 bytes from the eight
// bytes beside eight spaces in each half of a vector and keeps what the
// shuffle of its mask writes.
char* expand_group_by_steps(const char* p, std::uint64_t tabs, char* to, const TabSteps& steps) {
  const __m256i space = _mm256_set1_epi8(' ');
  for (int i = 0; i < 64; i += 8) {
    const unsigned m = tabs >> i & 0xFF;
    long long eight;
    __builtin_memcpy(&eight, p + i, sizeof eight);
    const __m256i source = _mm256_unpacklo_epi64(_mm256_set1_epi64x(eight), space);
    const auto* shuffle = reinterpret_cast<const __m256i*>(steps.shuffle[m]);
    Vectors32::store(to, _mm256_shuffle_epi8(source, _mm256_load_si256(shuffle)));
    Vectors32::store(to + 32, _mm256_shuffle_epi8(source, _mm256_load_si256(shuffle + 1)));
    to += steps.size[m];
  }
  return to;
}

// The block a group at a time, as expand_block_fast; a group without tabs
// is one copy. The last group, of n bytes below 64, is written whole and
// taken back to its n: the bytes past it hold no tab bit, and each wrote
// one byte. Out of line, so that the loops of expand_block_fast beside it
// stay as they are alone.
[[gnu::noinline]] void expand_block_by_steps(const char* p, const char* stop, OutStream& out,
                                             std::size_t spaces) {
  static_assert(kGroup * kStepMostSpaces + kGroup <= kOutRoom);
  if (!tab_steps.made || tab_steps.spaces != spaces) make_tab_steps(tab_steps, spaces);
  char* to = out.block + out.len;
  for (; p < stop; p += kGroup) {
    to = room_for_group(out, to);
    const auto left = static_cast<std::size_t>(stop - p);
    std::uint64_t tabs = byte_bits_64<Vectors32>(p, '\t');
    if (left < kGroup) tabs &= (std::uint64_t{1} << left) - 1;
    if (tabs == 0) {
      copy_64<Vectors32>(to, p);
      to += kGroup;
    } else {
      to = expand_group_by_steps(p, tabs, to, tab_steps);
    }
    if (left < kGroup) to -= kGroup - left;
  }
  out.len = static_cast<std::size_t>(to - out.block);
}

}  // namespace
