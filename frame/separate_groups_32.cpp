// Compiled for AVX2 and BMI2.
#include "frame/separate_groups_fast.h"
#include "frame/vectors_32.h"

namespace {

// For the eight bytes of a step with pairs before those of mask m, the
// shuffle that spreads them out, taking the pair from bytes 8 and 9 of its
// source, and the bytes written. Those of a mask with two bits side by side,
// which would write more than 16 bytes, are left out and never used.
struct Spread {
  alignas(16) char shuffle[256][16];
  unsigned char size[256];
};

constexpr Spread make_spread() {
  Spread spread{};
  for (unsigned m = 0; m < 256; ++m) {
    if ((m & m >> 1) != 0) continue;
    unsigned at = 0;
    for (unsigned i = 0; i < 8; ++i) {
      if ((m >> i & 1) != 0) {
        spread.shuffle[m][at++] = 8;
        spread.shuffle[m][at++] = 9;
      }
      spread.shuffle[m][at++] = static_cast<char>(i);
    }
    spread.size[m] = static_cast<unsigned char>(at);
  }
  return spread;
}

constexpr Spread kSpread = make_spread();

// A whole group with pairs, eight bytes a step: each step stores 16 bytes
// and keeps what its mask writes, with no branch on where the pairs are. A
// pair goes before a line that is not blank, two bytes or more, so pairs lie
// two bytes apart or more and a step writes 16 bytes at most; other pairs go
// the plain way.
char* write_group_spread(char* to, const char* group, std::uint64_t breaks) {
  if ((breaks & breaks >> 1) != 0) return write_group_in_runs<Vectors32>(to, group, 0, 64, breaks);
  const __m128i pair = _mm_cvtsi32_si128('\r' | '\n' << 8);
  for (int i = 0; i < 64; i += 8) {
    const unsigned m = breaks >> i & 0xFF;
    const __m128i source =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(group + i)), pair);
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.shuffle[m]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(source, shuffle));
    to += kSpread.size[m];
  }
  return to;
}

}  // namespace

void find_group_bits_32(const char* p, std::size_t groups, unsigned wants, GroupBits* bits) {
  find_group_bits_fast<Vectors32>(p, groups, wants, bits);
}

std::size_t write_with_breaks_32(char* to, const char* from, const char* end, const char* chunk,
                                 const std::uint64_t* breaks) {
  return write_with_breaks_fast<Vectors32>(to, from, end, chunk, breaks, write_group_spread);
}

const char* find_lead_32(unsigned char byte, int count, const char* from, const char* stop,
                         LeadWindow& window) {
  return find_lead_of<Vectors32>(byte, count, from, stop, window);
}

namespace {

// The head classes' tables, a lane each, looked up 32 bytes at once.
struct HeadLookup {
  __m256i low[4], high;

  explicit HeadLookup(const HeadClasses& classes) {
    auto table = [](const unsigned char* sixteen) {
      return _mm256_broadcastsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
    };
    for (int k = 0; k < 4; ++k) low[k] = table(classes.low[k]);
    high = table(classes.high);
  }

  // The classes of the 32 bytes `v`, each as a line's byte k.
  __m256i classes_of(__m256i v, int k) const {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i by_low = _mm256_shuffle_epi8(low[k], _mm256_and_si256(v, nibble));
    if (k > 0) return by_low;
    return _mm256_and_si256(
        by_low, _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
  }

  // Bit i set where the classes of p[i] as a line's first byte and of the
  // next three bytes as its next three share one.
  std::uint32_t heads(const char* p) const {
    using V = Vectors32;
    const __m256i shared = _mm256_and_si256(
        _mm256_and_si256(classes_of(V::load(p), 0), classes_of(V::load(p + 1), 1)),
        _mm256_and_si256(classes_of(V::load(p + 2), 2), classes_of(V::load(p + 3), 3)));
    return ~static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(shared, _mm256_setzero_si256())));
  }
};

template <bool kWhiteBits, bool kContinuationBits>
void find_head_bits_of(const char* p, std::size_t groups, const HeadClasses& classes,
                       GroupBits* bits, std::uint64_t* heads) {
  using V = Vectors32;
  const HeadLookup lookup(classes);
  const __m256i lf = V::splat('\n'), continuation_end = V::splat(-64);
  for (std::size_t g = 0; g < groups; ++g, p += 64) {
    GroupBits group;
    std::uint64_t head = 0;
    for (int i = 0; i < 64; i += 32) {
      const __m256i v = V::load(p + i);
      group.feeds |= std::uint64_t{V::top_bits(V::equal(v, lf))} << i;
      if constexpr (kWhiteBits) group.white |= std::uint64_t{V::top_bits(white_bytes<V>(v))} << i;
      if constexpr (kContinuationBits)
        group.continuations |= std::uint64_t{V::top_bits(V::less(v, continuation_end))} << i;
      head |= std::uint64_t{lookup.heads(p + i)} << i;
    }
    bits[g] = group;
    heads[g] = head;
  }
}

template <bool kAfterWhite>
const char* find_head_by_lookup(const HeadClasses& classes, const char* from, const char* stop) {
  const HeadLookup lookup(classes);
  return find_head_of<Vectors32, kAfterWhite>(
      from, stop, [&lookup](const char* group, std::uint64_t texts) {
        return texts & (std::uint64_t{lookup.heads(group + 32)} << 32 | lookup.heads(group));
      });
}

}  // namespace

void find_head_bits_32(const char* p, std::size_t groups, unsigned wants,
                       const HeadClasses& classes, GroupBits* bits, std::uint64_t* heads) {
  switch (wants & (kWhite | kContinuations)) {
    case kFeeds:
      return find_head_bits_of<false, false>(p, groups, classes, bits, heads);
    case kWhite:
      return find_head_bits_of<true, false>(p, groups, classes, bits, heads);
    case kContinuations:
      return find_head_bits_of<false, true>(p, groups, classes, bits, heads);
    default:
      return find_head_bits_of<true, true>(p, groups, classes, bits, heads);
  }
}

void find_short_bits_32(const char* p, std::size_t groups, unsigned wants, GroupBits* bits,
                        std::uint64_t* filled) {
  find_group_bits_fast<Vectors32>(p, groups, wants, bits);
  find_filled_plain(bits, groups, filled);
}

const char* find_head_32(const HeadClasses& classes, bool after_white, const char* from,
                         const char* stop) {
  return after_white ? find_head_by_lookup<true>(classes, from, stop)
                     : find_head_by_lookup<false>(classes, from, stop);
}

namespace {

// The carry of each begin runs through the white bytes after it and lands
// on its line's first other byte, or on its line feed when it is blank, so
// that every line lands once and in order: PEXT gathers whether each landed
// on text, and PDEP puts that back at the begins.
template <bool kContinuationBits>
void find_short_bits_of(const char* p, std::size_t groups, GroupBits* bits,
                        std::uint64_t* filled) {
  for (std::size_t g = 0; g < groups; ++g, p += 64) {
    find_group_bits_of<Vectors32, true, kContinuationBits>(p, 1, bits + g);
    const std::uint64_t feeds = bits[g].feeds, white = bits[g].white;
    // With no line feed there are no begins, and filled[g] is 0.
    const std::uint64_t last = std::uint64_t{1} << (63 - __builtin_clzll(feeds | 1));
    const std::uint64_t begins = (feeds & ~last) << 1;
    const std::uint64_t through = white & ~feeds;
    const std::uint64_t landed = (through + begins) & ~through;
    filled[g] = _pdep_u64(_pext_u64(~white, landed), begins) >> 1;
  }
}

}  // namespace

void find_short_bits_by_deposit(const char* p, std::size_t groups, unsigned wants, GroupBits* bits,
                                std::uint64_t* filled) {
  if ((wants & kContinuations) != 0) return find_short_bits_of<true>(p, groups, bits, filled);
  find_short_bits_of<false>(p, groups, bits, filled);
}
