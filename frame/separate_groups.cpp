#include "frame/separate_groups.h"

#include "frame/blank.h"

void find_group_bits_plain(const char* p, std::size_t groups, unsigned wants, GroupBits* bits) {
  for (std::size_t g = 0; g < groups; ++g, p += 64) {
    GroupBits group;
    for (int i = 0; i < 64; ++i) {
      const auto byte = static_cast<unsigned char>(p[i]);
      group.feeds |= std::uint64_t{byte == '\n'} << i;
      if ((wants & kWhite) != 0) group.white |= std::uint64_t{is_white(p[i])} << i;
      if ((wants & kContinuations) != 0)
        group.continuations |= std::uint64_t{(byte & 0xC0) == 0x80} << i;
    }
    bits[g] = group;
  }
}

std::size_t write_with_pairs_plain(char* to, const char* from, const char* end, const char* chunk,
                                   const std::uint64_t* pairs) {
  const char* const start = to;
  for (const char* p = from; p < end; ++p) {
    const auto k = static_cast<std::size_t>(p - chunk);
    if ((pairs[k / 64] >> k % 64 & 1) != 0) {
      *to++ = '\r';
      *to++ = '\n';
    }
    *to++ = *p;
  }
  return static_cast<std::size_t>(to - start);
}

const char* find_start_plain(const StartBytes& starts, const char* from, const char* stop) {
  for (const char* p = from; p < stop; ++p)
    if (*p == '\n' && may_start(starts, p[1]) && may_begin_past_first(starts, p + 1)) return p + 1;
  return stop;
}

SeparationPaths separation_paths(VectorWidth width) {
  if constexpr (kBuiltVectors >= VectorWidth::k32)
    if (width == VectorWidth::k32) return {find_group_bits_32, write_with_pairs_32, find_start_32};
  if constexpr (kBuiltVectors >= VectorWidth::k16)
    if (width == VectorWidth::k16) return {find_group_bits_16, write_with_pairs_16, find_start_16};
  return {find_group_bits_plain, write_with_pairs_plain, find_start_plain};
}
