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

// Writes the 64 bytes at `group` to `to` with the marked ones, kFewDropped
// at most, left out, with no branch on where they lie: the copy of 64 bytes
// that follows each marked byte is stored over what the copy before wrote
// from it on, and a step past the last mark stores the last copy again.
// Reads up to 127 bytes past `group` and stores up to 64 past its output.
constexpr std::size_t kFewDropped = 3;
void drop_few(char* to, const char* group, std::uint64_t marked) {
  copy_64<Vectors32>(to, group);
  std::size_t into = 0, from = 0;
  for (std::size_t j = 0; j < kFewDropped; ++j) {
    const auto first = static_cast<std::size_t>(__builtin_ctzll(marked | std::uint64_t{1} << 63));
    into = marked != 0 ? first - j : into;
    from = marked != 0 ? first + 1 : from;
    marked &= marked - 1;
    copy_64<Vectors32>(to + into, group + from);
  }
}

// Swapsy's `drop` and `twice` paths (ReplaceInLines), with kZeros where the
// text may hold zero bytes, by spread_group: the
// bytes that an occurrence leaves out, or the one byte it is, are marked and
// written by the spread of kR. Reads up to kGroup + kM - 1 bytes past n.
template <std::size_t kM, bool kFold, unsigned kR, bool kZeros>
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
  std::uint64_t bits = 0, bits_before = 0;
  std::size_t at = 0;
  for (; at < n; at += kGroup) {
    const char* group = text + at;
    bits_before = bits;
    bits = starts_in_lines(occurrence_bits<Vectors32, kM, kFold>(find, group),
                           kZeros ? byte_bits_64<Vectors32>(group, 0) : 0,
                           kZeros ? byte_bits_64<Vectors32>(group, '\n') : 0,
                           last_start > at ? last_start - at : 0, past_zero);
    const int found = __builtin_popcountll(bits);
    count += found;
    const unsigned __int128 marks =
        (static_cast<unsigned __int128>(bits) << drop_from) * marks_of_start;
    const auto marked = static_cast<std::uint64_t>(marks) | carried;
    carried = static_cast<std::uint64_t>(marks >> 64);
    const int marked_bytes = __builtin_popcountll(marked);
    if (out.len >= kBlockSize) write_block(out);
    // Most groups of text that is not white-heavy hold a few marks or none.
    if (kR == 0 && static_cast<std::size_t>(marked_bytes) <= kFewDropped)
      drop_few(out.block + out.len, group, marked);
    else if (kR != 0 && marked == 0)
      copy_64<Vectors32>(out.block + out.len, group);
    else
      spread_group<kR>(group, marked, pair, spread, out.block + out.len);
    // The last group's bytes past n are written as they are, and not kept.
    const std::size_t bytes = n - at < kGroup ? n - at : kGroup;
    out.len += kR == 0 ? bytes - static_cast<std::size_t>(marked_bytes)
                       : bytes + static_cast<std::size_t>(found);
  }
  // The bytes from `done` on hold no mark: each was written as it is.
  done = n == 0 ? 0 : end_of_lines<kM>(n, at - kGroup, bits, bits_before);
  out.len -= n - done;
  return count;
}

template <std::size_t kM, bool kFold>
void add_spread_paths(ShortFindPaths& paths) {
  paths.drop = watching_zeros_as_needed<spread_in_lines<kM, kFold, 0, false>,
                                        spread_in_lines<kM, kFold, 0, true>>;
  if (kM == 1)
    paths.twice = watching_zeros_as_needed<spread_in_lines<1, kFold, 2, false>,
                                           spread_in_lines<1, kFold, 2, true>>;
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
