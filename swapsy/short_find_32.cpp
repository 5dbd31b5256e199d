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

// Swapsy's `drop` and `twice` paths (ReplaceInLines) for a one-byte find
// string, with kZeros where the text may hold zero bytes: replace_by_spreading
// over lines. Reads up to kGroup bytes past n.
template <bool kFold, unsigned kR, bool kZeros>
std::int64_t spread_in_lines(const Swap& swap, const char* text, std::size_t n, OutStream& out,
                             std::size_t& done) {
  const ShortFind<Vectors32> find = short_find_vectors<Vectors32>(swap.finder);
  const Spread& spread = kR == 0 ? kDelete : kDouble;
  std::uint16_t pair_bytes = 0;
  std::memcpy(&pair_bytes, swap.replacement, 2);
  const __m128i pair = _mm_cvtsi32_si128(pair_bytes);
  unsigned past_zero = 0;
  std::int64_t count = 0;
  for (std::size_t at = 0; at < n; at += kGroup) {
    const char* group = text + at;
    const std::uint64_t bits =
        starts_in_lines(occurrence_bits<Vectors32, 1, kFold>(find, group),
                        kZeros ? byte_bits_64<Vectors32>(group, 0) : 0,
                        kZeros ? byte_bits_64<Vectors32>(group, '\n') : 0, n - at, past_zero);
    const auto found = static_cast<std::size_t>(__builtin_popcountll(bits));
    count += static_cast<std::int64_t>(found);
    if (out.len >= kBlockSize) write_block(out);
    // Most groups of text that is not white-heavy hold no occurrence of a
    // byte that is worth replacing.
    if (bits == 0)
      copy_64<Vectors32>(out.block + out.len, group);
    else
      spread_group<kR>(group, bits, pair, spread, out.block + out.len);
    // The last group's bytes past n are written as they are, and not kept.
    const std::size_t bytes = n - at < kGroup ? n - at : kGroup;
    out.len += kR == 0 ? bytes - found : bytes + found;
  }
  done = n;  // a one-byte find string: every start is judged
  return count;
}

template <bool kFold>
void add_spread_paths(ShortFindPaths& paths) {
  paths.drop =
      watching_zeros_as_needed<spread_in_lines<kFold, 0, false>, spread_in_lines<kFold, 0, true>>;
  paths.twice =
      watching_zeros_as_needed<spread_in_lines<kFold, 2, false>, spread_in_lines<kFold, 2, true>>;
}

}  // namespace

ShortFindPaths short_find_paths_32(std::size_t m, bool fold) {
  ShortFindPaths paths = short_find_paths<Vectors32>(m, fold);
  if (m == 1) {
    paths.replace = fold ? replace_one_byte<true> : replace_one_byte<false>;
    if (fold)
      add_spread_paths<true>(paths);
    else
      add_spread_paths<false>(paths);
  }
  return paths;
}
