// The short find strings' search with 32-byte vectors: compiled for AVX2, and
// called only where the processor has it.
#include "frame/spread_32.h"
#include "frame/vectors_32.h"
#include "swapsy/short_find.h"

namespace {

constexpr Spread kDelete = make_spread(0), kDouble = make_spread(2);

// replace_short for a one-byte find string and a replacement of 0 or 2
// bytes, by spread_group, with no branch on where the occurrences lie. Dense
// occurrences, such as every blank of white-heavy text, cost no more than
// rare ones.
template <bool kFold, unsigned kR>
std::int64_t replace_by_spreading(const Swap& swap, const char* text, std::size_t n, OutStream& out,
                                  std::size_t& done, const Spread& spread) {
  const ShortFind<Vectors32> find = short_find_vectors<Vectors32>(swap.finder);
  std::uint16_t pair_bytes = 0;
  std::memcpy(&pair_bytes, swap.replacement, 2);
  const __m128i pair = _mm_cvtsi32_si128(pair_bytes);
  const char* group = text;
  std::int64_t count = 0;
  for (; text + n - group >= static_cast<std::ptrdiff_t>(kGroup); group += kGroup) {
    const std::uint64_t bits = occurrence_bits<Vectors32, 1, kFold>(find, group);
    count += __builtin_popcountll(bits);
    if (out.len >= kBlockSize) write_block(out);
    char* to = spread_group<kR>(group, bits, pair, spread, out.block + out.len);
    out.len = static_cast<std::size_t>(to - out.block);
  }
  done = static_cast<std::size_t>(group - text);
  return count;
}

template <bool kFold>
std::int64_t replace_one_byte(const Swap& swap, const char* text, std::size_t n, OutStream& out,
                              std::size_t& done) {
  if (swap.r == 0) return replace_by_spreading<kFold, 0>(swap, text, n, out, done, kDelete);
  if (swap.r == 2) return replace_by_spreading<kFold, 2>(swap, text, n, out, done, kDouble);
  return replace_short<Vectors32, 1, kFold>(swap, text, n, out, done);
}

// Swapsy's `drop` and `twice` paths (ReplaceInLines) by spread_group: the
// bytes that an occurrence leaves out, or the one byte it is, are marked and
// written by the spread of kR. Reads up to kGroup + kM - 1 bytes past n.
template <std::size_t kM, bool kFold, unsigned kR>
std::int64_t spread_in_lines(const Swap& swap, const char* text, std::size_t n, OutStream& out,
                             std::size_t& done) {
  static_assert(kR == 0 || kM == 1);
  const ShortFind<Vectors32> find = short_find_vectors<Vectors32>(swap.finder);
  const Spread& spread = kR == 0 ? kDelete : kDouble;
  std::uint16_t pair_bytes = 0;
  std::memcpy(&pair_bytes, swap.replacement, 2);
  const __m128i pair = _mm_cvtsi32_si128(pair_bytes);
  // Each start marks the bytes `drop` from `drop_from` on; starts lie kM
  // bytes apart or more, so the product adds no two marks together.
  const unsigned drop_from = kR == 0 ? static_cast<unsigned>(swap.drop_from) : 0;
  const std::uint64_t marks_of_start = kR == 0 ? (std::uint64_t{1} << swap.drop) - 1 : 1;
  std::uint64_t carried = 0;  // the marks of the last group's occurrences past its end
  unsigned past_zero = 0;
  std::int64_t count = 0;
  const std::size_t last_start = starts_end<kM>(n);
  std::size_t last_end = 0;
  for (std::size_t at = 0; at < n; at += kGroup) {
    const char* group = text + at;
    const std::uint64_t bits = starts_in_lines(
        occurrence_bits<Vectors32, kM, kFold>(find, group), byte_bits_64<Vectors32>(group, 0),
        byte_bits_64<Vectors32>(group, '\n'), last_start > at ? last_start - at : 0, past_zero);
    const int found = __builtin_popcountll(bits);
    count += found;
    if (bits != 0) last_end = at + static_cast<std::size_t>(63 - __builtin_clzll(bits)) + kM;
    const unsigned __int128 marks =
        (static_cast<unsigned __int128>(bits) << drop_from) * marks_of_start;
    const auto marked = static_cast<std::uint64_t>(marks) | carried;
    carried = static_cast<std::uint64_t>(marks >> 64);
    if (out.len >= kBlockSize) write_block(out);
    // Most groups of text that is not white-heavy hold no mark.
    if (marked == 0)
      copy_64<Vectors32>(out.block + out.len, group);
    else
      spread_group<kR>(group, marked, pair, spread, out.block + out.len);
    // The last group's bytes past n are written as they are, and not kept.
    const std::size_t bytes = n - at < kGroup ? n - at : kGroup;
    const int marked_bytes = __builtin_popcountll(marked);
    out.len += kR == 0 ? bytes - static_cast<std::size_t>(marked_bytes)
                       : bytes + static_cast<std::size_t>(found);
  }
  // The bytes from `done` on hold no mark: each was written as it is.
  done = end_of_lines<kM>(n, last_end);
  out.len -= n - done;
  return count;
}

template <std::size_t kM, bool kFold>
void add_spread_paths(ShortFindPaths& paths) {
  paths.drop = spread_in_lines<kM, kFold, 0>;
  if (kM == 1) paths.twice = spread_in_lines<1, kFold, 2>;
}

}  // namespace

ShortFindPaths short_find_paths_32(std::size_t m, bool fold) {
  ShortFindPaths paths = short_find_paths<Vectors32>(m, fold);
  if (m == 1) paths.replace = fold ? replace_one_byte<true> : replace_one_byte<false>;
  switch (m * 2 + fold) {
    case 2:
      add_spread_paths<1, false>(paths);
      break;
    case 3:
      add_spread_paths<1, true>(paths);
      break;
    case 4:
      add_spread_paths<2, false>(paths);
      break;
    case 5:
      add_spread_paths<2, true>(paths);
      break;
    case 6:
      add_spread_paths<3, false>(paths);
      break;
    default:
      add_spread_paths<3, true>(paths);
      break;
  }
  return paths;
}
