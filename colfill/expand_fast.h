// expand_block_plain 64 bytes at a time, over a vector traits type; only
// expand_16.cpp and expand_32.cpp include it, each for its own width.
//
// A group's tabs are the bits of byte_bits_64. The bytes between tabs go
// in 64-byte copies and each tab, or each run of tabs when a tab's spaces
// pass a vector, in whole-vector stores of spaces: a group stores at most
// 64 bytes past what it writes and reads 64 bytes past any byte it copies,
// within the output block's room and the input block's slack. The block is
// written out before a group whenever it is full, so a group starts below
// kBlockSize. With one space a tab, a tab is a byte replaced. It calls no
// inline function of the frame (see vector_traits.h).
#pragma once

#include <cstdint>

#include "colfill/expand.h"
#include "frame/group_runs.h"
#include "frame/vector_traits.h"

namespace {  // each including source compiles its own copy, for its width

constexpr std::size_t kGroup = 64;
static_assert(kGroup * kMostSpaces + 2 * kGroup <= kOutRoom,
              "a group of tabs is stored into the output block's room");

// Stores n spaces at `to`, and up to a vector's bytes less one past them.
template <class V>
void fill_spaces(char* to, std::size_t n) {
  const typename V::Vector space = V::splat(' ');
  for (std::size_t i = 0; i < n; i += V::kBytes) V::store(to + i, space);
}

// The group of n (1 to 64) bytes at p, its tabs the bits of `tabs`, written
// at `to` run by run; returns the end of what it wrote.
template <class V>
char* expand_group(const char* p, std::size_t n, std::uint64_t tabs, char* to, std::size_t spaces) {
  return write_runs_between<V>(p, n, tabs, to, [spaces](char* at, std::size_t run) {
    fill_spaces<V>(at, run * spaces);
    return at + run * spaces;
  });
}

// The same for tabs of at most a vector's spaces, a tab at a time: its
// spaces are one store.
template <class V>
char* expand_group_by_tab(const char* p, std::size_t n, std::uint64_t tabs, char* to,
                          std::size_t spaces) {
  const typename V::Vector space = V::splat(' ');
  std::size_t from = 0;
  for (; tabs != 0; tabs &= tabs - 1) {
    const auto tab = static_cast<std::size_t>(__builtin_ctzll(tabs));
    copy_64<V>(to, p + from);
    to += tab - from;
    V::store(to, space);
    to += spaces;
    from = tab + 1;
  }
  copy_64<V>(to, p + from);
  return to + (n - from);
}

// One space a tab: the group with its tabs replaced, where a tab less
// ('\t' - ' ') is a space.
template <class V>
void replace_group(const char* p, char* to) {
  const typename V::Vector tab = V::splat('\t'), shift = V::splat('\t' - ' ');
  for (std::size_t i = 0; i < kGroup; i += V::kBytes) {
    const typename V::Vector v = V::load(p + i);
    V::store(to + i, V::minus(v, V::both(V::equal(v, tab), shift)));
  }
}

template <class V>
void expand_block_fast(const char* p, const char* stop, OutStream& out, std::size_t spaces) {
  char* to = out.block + out.len;
  for (; p < stop; p += kGroup) {
    to = room_for_group(out, to);
    const auto left = static_cast<std::size_t>(stop - p);
    const std::size_t n = left < kGroup ? left : kGroup;
    if (spaces == 1) {
      replace_group<V>(p, to);
      to += n;
      continue;
    }
    std::uint64_t tabs = byte_bits_64<V>(p, '\t');
    if (n < kGroup) tabs &= (std::uint64_t{1} << n) - 1;
    if (spaces <= V::kBytes)
      to = expand_group_by_tab<V>(p, n, tabs, to, spaces);
    else
      to = expand_group<V>(p, n, tabs, to, spaces);
  }
  out.len = static_cast<std::size_t>(to - out.block);
}

}  // namespace
