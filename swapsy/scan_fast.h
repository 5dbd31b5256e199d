// scan_starts_plain a vector of starts at a time, over a traits type; only
// scan_16.cpp and scan_32.cpp include it, each for its own width. It calls no
// inline function of other headers (vector_traits.h).
#pragma once

#include <cstddef>

#include "frame/vector_traits.h"
#include "swapsy/search.h"

namespace {

template <class V>
Candidates scan_starts_fast(const Finder& f, const unsigned char* h, std::size_t s,
                            std::size_t last) {
  const std::size_t tail = f.m - 1;
  const typename V::Vector first_mask = V::splat(static_cast<char>(f.masks[0]));
  const typename V::Vector first_target = V::splat(static_cast<char>(f.targets[0]));
  const typename V::Vector last_mask = V::splat(static_cast<char>(f.masks[tail]));
  const typename V::Vector last_target = V::splat(static_cast<char>(f.targets[tail]));
  const auto* text = reinterpret_cast<const char*>(h);
  for (; s <= last && last - s >= V::kBytes - 1; s += V::kBytes) {
    const typename V::Vector a = V::either(V::load(text + s), first_mask);
    const typename V::Vector b = V::either(V::load(text + s + tail), last_mask);
    const unsigned bits = V::top_bits(V::both(V::equal(a, first_target), V::equal(b, last_target)));
    if (bits != 0) return {s, bits, V::kBytes};
  }
  for (; s <= last; ++s)
    if ((h[s] | f.masks[0]) == f.targets[0] && (h[s + tail] | f.masks[tail]) == f.targets[tail])
      return {s, 1, 1};
  return {s, 0, 1};
}

}  // namespace
