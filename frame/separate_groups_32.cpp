// Compiled for AVX2 and BMI2.
#include "frame/separate_groups_fast.h"
#include "frame/vectors_32.h"

namespace {

// For the eight bytes of a step with pairs before those of mask m, the
// shuffle that spreads them out, taking the pair from bytes 8 and 9 of its
// source. Those of a mask with two bits side by side, which would write more
// than 16 bytes, are left out and never used.
struct Spread {
  alignas(16) char shuffle[256][16];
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
  }
  return spread;
}

constexpr Spread kSpread = make_spread();

// The output offset of step kStep of a group: its bytes before it and two
// for each pair before it.
template <int kStep>
unsigned step_at(std::uint64_t breaks) {
  constexpr std::uint64_t kBefore = kStep == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * kStep);
  return 8 * kStep + 2 * static_cast<unsigned>(__builtin_popcountll(breaks & kBefore));
}

// Steps 2k and 2k + 1 of a group, from one load of their sixteen bytes.
template <int kStep>
void write_two_steps(char* to, const char* group, std::uint64_t breaks, __m128i pair_low,
                     __m128i pair_high) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + 8 * kStep));
  const __m128i first = _mm_unpacklo_epi64(bytes, pair_low);
  const __m128i second = _mm_unpackhi_epi64(bytes, pair_high);
  const __m128i first_shuffle = _mm_load_si128(
      reinterpret_cast<const __m128i*>(kSpread.shuffle[breaks >> (8 * kStep) & 0xFF]));
  const __m128i second_shuffle = _mm_load_si128(
      reinterpret_cast<const __m128i*>(kSpread.shuffle[breaks >> (8 * kStep + 8) & 0xFF]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + step_at<kStep>(breaks)),
                   _mm_shuffle_epi8(first, first_shuffle));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + step_at<kStep + 1>(breaks)),
                   _mm_shuffle_epi8(second, second_shuffle));
}

// A whole group, with pairs or without, eight bytes a step: each step
// stores 16 bytes and keeps what its mask writes, at an offset counted from
// the pairs before it, so that no step waits on another, and no branch goes
// on where the pairs are or whether there are any, which in text with few
// of them is no pattern. A pair goes before a line that is not blank, two
// bytes or more, so pairs lie two bytes apart or more and a step writes 16
// bytes at most; other pairs go the plain way.
char* write_group_spread(char* to, const char* group, std::uint64_t breaks) {
  if ((breaks & breaks >> 1) != 0) return write_group_in_runs<Vectors32>(to, group, 0, 64, breaks);
  const __m128i pair_low = _mm_cvtsi32_si128('\r' | '\n' << 8);
  const __m128i pair_high = _mm_slli_si128(pair_low, 8);
  write_two_steps<0>(to, group, breaks, pair_low, pair_high);
  write_two_steps<2>(to, group, breaks, pair_low, pair_high);
  write_two_steps<4>(to, group, breaks, pair_low, pair_high);
  write_two_steps<6>(to, group, breaks, pair_low, pair_high);
  return to + 64 + 2 * __builtin_popcountll(breaks);
}

}  // namespace

void find_group_bits_32(const char* p, std::size_t groups, unsigned wants, GroupBits* bits) {
  find_group_bits_fast<Vectors32>(p, groups, wants, bits);
}

std::size_t write_with_breaks_32(char* to, const char* from, const char* end, const char* chunk,
                                 const std::uint64_t* breaks) {
  return write_with_breaks_fast<Vectors32, true>(to, from, end, chunk, breaks, write_group_spread);
}

const char* find_lead_32(unsigned char byte, int count, const char* from, const char* stop,
                         LeadWindow& window) {
  return find_lead_of<Vectors32>(byte, count, from, stop, window);
}

std::size_t find_feeds_32(const char* p, std::size_t groups, std::size_t bytes,
                          std::uint16_t* feeds, bool& zero) {
  return find_feeds_fast<Vectors32, true>(p, groups, bytes, feeds, zero);
}

std::size_t copy_lines_32(char* to, const char* chunk, std::ptrdiff_t first,
                          const std::uint16_t* feeds, const bool* pairs, std::size_t count) {
  return copy_lines_fast<Vectors32>(to, chunk, first, feeds, pairs, count);
}

std::size_t find_line_ends_32(const GroupBits* bits, std::size_t groups, LineEnd* ends) {
  return find_line_ends_fast<Vectors32>(bits, groups, ends);
}

std::size_t write_line_pairs_32(char* to, const char* from, const char* chunk, const LineEnd* ends,
                                std::size_t feeds, const std::uint64_t* pairs) {
  return write_line_pairs_fast<Vectors32>(to, from, chunk, ends, feeds, pairs);
}

bool find_end_bits_32(const char* p, std::size_t groups, std::size_t bytes, GroupBits* bits) {
  return find_end_bits_fast<Vectors32>(p, groups, bytes, bits);
}

namespace {

// The head classes' tables, a lane each, looked up 32 bytes at once. With
// kAscii (HeadClasses::ascii) the shuffle looks a byte up as it is, and
// finds no class for one of 128 or above, which sets the index's top bit.
template <bool kAscii>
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
    const __m256i by_low = _mm256_shuffle_epi8(low[k], kAscii ? v : _mm256_and_si256(v, nibble));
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

template <bool kWhiteBits, bool kContinuationBits, bool kAscii>
void find_head_bits_of(const char* p, std::size_t groups, const HeadClasses& classes,
                       GroupBits* bits, std::uint64_t* heads) {
  using V = Vectors32;
  const HeadLookup<kAscii> lookup(classes);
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

template <bool kAfterWhite, bool kAscii>
const char* find_head_by_lookup(const HeadClasses& classes, const char* from, const char* stop) {
  const HeadLookup<kAscii> lookup(classes);
  return find_head_of<Vectors32, kAfterWhite>(
      from, stop, [&lookup](const char* group, std::uint64_t texts) {
        return texts & (std::uint64_t{lookup.heads(group + 32)} << 32 | lookup.heads(group));
      });
}

template <bool kAscii>
void find_head_bits_as(const char* p, std::size_t groups, unsigned wants,
                       const HeadClasses& classes, GroupBits* bits, std::uint64_t* heads) {
  switch (wants & (kWhite | kContinuations)) {
    case kFeeds:
      return find_head_bits_of<false, false, kAscii>(p, groups, classes, bits, heads);
    case kWhite:
      return find_head_bits_of<true, false, kAscii>(p, groups, classes, bits, heads);
    case kContinuations:
      return find_head_bits_of<false, true, kAscii>(p, groups, classes, bits, heads);
    default:
      return find_head_bits_of<true, true, kAscii>(p, groups, classes, bits, heads);
  }
}

}  // namespace

void find_head_bits_32(const char* p, std::size_t groups, unsigned wants,
                       const HeadClasses& classes, GroupBits* bits, std::uint64_t* heads) {
  return classes.ascii ? find_head_bits_as<true>(p, groups, wants, classes, bits, heads)
                       : find_head_bits_as<false>(p, groups, wants, classes, bits, heads);
}

void find_short_bits_32(const char* p, std::size_t groups, unsigned wants, GroupBits* bits,
                        std::uint64_t* filled) {
  find_group_bits_fast<Vectors32>(p, groups, wants, bits);
  find_filled_plain(bits, groups, filled);
}

const char* find_head_32(const HeadClasses& classes, bool after_white, const char* from,
                         const char* stop) {
  if (classes.ascii)
    return after_white ? find_head_by_lookup<true, true>(classes, from, stop)
                       : find_head_by_lookup<false, true>(classes, from, stop);
  return after_white ? find_head_by_lookup<true, false>(classes, from, stop)
                     : find_head_by_lookup<false, false>(classes, from, stop);
}

namespace {

// The carry of each begin runs through the white bytes after it and lands
// on its line's first other byte, or on its line feed when it is blank, so
// that every line lands once and in order: PEXT gathers whether each landed
// on text, and PDEP puts that back at the begins.
template <bool kContinuationBits>
void find_short_bits_of(const char* p, std::size_t groups, GroupBits* bits, std::uint64_t* filled) {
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

namespace {

// The eight bits of a step's lanes, where they are live.
std::uint64_t lane_bits(__m256i mask, __m256i live) {
  return static_cast<std::uint8_t>(
      _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(mask, live))));
}

// Of four bytes in each 32-bit lane, those that are white (1 to 32) as 0xFF.
__m256i white_in_lanes(__m256i four) {
  const __m256i less_one = _mm256_sub_epi8(four, _mm256_set1_epi8(1));
  return _mm256_cmpeq_epi8(_mm256_min_epu8(less_one, _mm256_set1_epi8(31)), less_one);
}

}  // namespace

// judge_line_ends_plain eight lines a step, in 32-bit lanes: each line's
// begin is the lane before's line feed and one, and its first four bytes and
// the three before its line feed are gathered, which tell its CR and its
// last byte before the CR or the line feed; lanes past the line feeds gather
// nothing, and no branch depends on a line.
void judge_line_ends_32(const char* chunk, const LineEnd* ends, std::size_t feeds,
                        std::ptrdiff_t first, std::size_t before, SpanHints hints,
                        LineVerdicts* verdicts) {
  // No span in a chunk's lines comes near 2^30 bytes.
  const __m256i within = _mm256_set1_epi32(
      static_cast<int>(hints.within < std::size_t{1} << 30 ? hints.within : std::size_t{1} << 30));
  const __m256i fails_wider = _mm256_set1_epi32(hints.fails_wider ? -1 : 0);
  const __m256i from_start = _mm256_set1_epi32(hints.from_start ? -1 : 0);
  const __m256i low16 = _mm256_set1_epi32(0xFFFF), byte = _mm256_set1_epi32(0xFF);
  const __m256i one = _mm256_set1_epi32(1), three = _mm256_set1_epi32(3);
  const __m256i four = _mm256_set1_epi32(4);
  const __m256i byte_2 = _mm256_set1_epi32(0xFF0000), cr_2 = _mm256_set1_epi32('\r' << 16);
  const __m256i sixteen = _mm256_set1_epi32(16);
  const __m256i zero = _mm256_setzero_si256(), all = _mm256_set1_epi32(-1);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i rotate = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6), last = _mm256_set1_epi32(7);
  const auto* base = reinterpret_cast<const int*>(chunk);
  // Lane 0's begin and count before, from the line before.
  __m256i begin0 = _mm256_set1_epi32(static_cast<int>(first));
  __m256i before0 = _mm256_set1_epi32(static_cast<int>(before));
  // Each word of verdicts is stored whole, once its last step is done.
  std::uint64_t blank_bits = 0, passes_bits = 0, untold_bits = 0;
  for (std::size_t i = 0; i < feeds; i += 8) {
    const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(feeds - i)), lanes);
    const __m256i entries = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ends + i));
    const __m256i lf = _mm256_and_si256(entries, low16);
    const __m256i counts = _mm256_srli_epi32(entries, 16);
    const __m256i begin = _mm256_blend_epi32(
        _mm256_add_epi32(_mm256_permutevar8x32_epi32(lf, rotate), one), begin0, 1);
    const __m256i count_before =
        _mm256_blend_epi32(_mm256_permutevar8x32_epi32(counts, rotate), before0, 1);
    // The three bytes before the line feed, as bytes 0 to 2, those before
    // the line read as zeros: the gather begins at the line at the earliest.
    const __m256i from = _mm256_max_epi32(_mm256_sub_epi32(lf, three), begin);
    const __m256i tail = _mm256_sllv_epi32(
        _mm256_mask_i32gather_epi32(zero, base, from, live, 1),
        _mm256_slli_epi32(_mm256_sub_epi32(from, _mm256_sub_epi32(lf, three)), 3));
    const __m256i ends_cr = _mm256_andnot_si256(
        _mm256_cmpeq_epi32(lf, begin),
        _mm256_cmpeq_epi32(_mm256_and_si256(tail, byte_2), cr_2));  // -1 where CR
    const __m256i last_byte = _mm256_and_si256(
        _mm256_srlv_epi32(tail, _mm256_add_epi32(sixteen, _mm256_slli_epi32(ends_cr, 3))), byte);
    // The white bytes the line begins with, up to three; four or more stand
    // out as no byte that is not white among the four.
    const __m256i other = _mm256_andnot_si256(
        white_in_lanes(_mm256_mask_i32gather_epi32(zero, base, begin, live, 1)), all);
    const __m256i lowest = _mm256_and_si256(other, _mm256_sub_epi32(zero, other));
    const __m256i lead = _mm256_sub_epi32(
        zero,
        _mm256_add_epi32(_mm256_add_epi32(_mm256_cmpgt_epi32(lowest, _mm256_set1_epi32(0xFF)),
                                          _mm256_cmpgt_epi32(lowest, _mm256_set1_epi32(0xFFFF))),
                         _mm256_cmpgt_epi32(lowest, _mm256_set1_epi32(0xFFFFFF))));
    const __m256i text = _mm256_add_epi32(_mm256_sub_epi32(lf, begin), ends_cr);
    const __m256i blank = _mm256_cmpeq_epi32(text, zero);
    const __m256i last_white = _mm256_and_si256(white_in_lanes(last_byte), byte);
    const __m256i ends_with_text =
        _mm256_andnot_si256(_mm256_cmpeq_epi32(last_white, byte), _mm256_cmpgt_epi32(text, zero));
    // Four white bytes or more first: the span is at most the text less four.
    const __m256i long_lead = _mm256_cmpeq_epi32(other, zero);
    const __m256i known =
        _mm256_andnot_si256(_mm256_andnot_si256(from_start, long_lead), ends_with_text);
    const __m256i span = _mm256_sub_epi32(
        text,
        _mm256_andnot_si256(from_start, _mm256_add_epi32(lead, _mm256_and_si256(long_lead, four))));
    const __m256i passes = _mm256_and_si256(ends_with_text, _mm256_cmpgt_epi32(within, span));
    const __m256i fails = _mm256_and_si256(
        _mm256_and_si256(known, fails_wider),
        _mm256_cmpgt_epi32(_mm256_sub_epi32(span, _mm256_sub_epi32(counts, count_before)),
                           _mm256_sub_epi32(within, one)));
    const __m256i told = _mm256_or_si256(blank, _mm256_or_si256(passes, fails));
    blank_bits |= lane_bits(blank, live) << i % 64;
    passes_bits |= lane_bits(passes, live) << i % 64;
    untold_bits |= lane_bits(_mm256_andnot_si256(told, live), live) << i % 64;
    if (i % 64 == 56 || i + 8 >= feeds) {
      verdicts->blank[i / 64] = blank_bits;
      verdicts->passes[i / 64] = passes_bits;
      verdicts->untold[i / 64] = untold_bits;
      blank_bits = passes_bits = untold_bits = 0;
    }
    begin0 = _mm256_add_epi32(_mm256_permutevar8x32_epi32(lf, last), one);
    before0 = _mm256_permutevar8x32_epi32(counts, last);
  }
}
