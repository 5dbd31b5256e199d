// find_group_bits_plain and write_with_breaks_plain with vectors, over a
// traits type; only separate_groups_16.cpp and separate_groups_32.cpp
// include it, each for its own width.
//
// The bits are those of the plain rule, compared a vector at a time: white
// is 1 to 32, so byte - 1 is at most 31 without sign, and a continuation
// byte is below -64 with sign. The copy writes the bytes and pairs of the
// plain rule: a whole group without pairs in one copy of 64 bytes, one with
// pairs as its width spreads it, and a part group in runs between them; it
// stores up to 64 bytes past what it writes and reads as far past `end`,
// which the block's slack and the room the caller makes sure of cover. It
// calls no inline function of the frame (see vector_traits.h).
#pragma once

#include <cstdint>
#include <cstring>

#include "frame/separate_groups.h"
#include "frame/vector_traits.h"

namespace {  // each including source compiles its own copy, for its width

template <class V>
typename V::Vector white_bytes(typename V::Vector v) {
  const typename V::Vector less_one = V::minus(v, V::splat(1));
  return V::equal(V::least(less_one, V::splat(31)), less_one);
}

template <class V, bool kWhiteBits, bool kContinuationBits>
void find_group_bits_of(const char* p, std::size_t groups, GroupBits* bits) {
  const typename V::Vector lf = V::splat('\n');
  const typename V::Vector continuation_end = V::splat(-64);
  for (std::size_t g = 0; g < groups; ++g, p += 64) {
    GroupBits group;
    for (int i = 0; i < 64; i += V::kBytes) {
      const typename V::Vector v = V::load(p + i);
      group.feeds |= std::uint64_t{V::top_bits(V::equal(v, lf))} << i;
      if constexpr (kWhiteBits) group.white |= std::uint64_t{V::top_bits(white_bytes<V>(v))} << i;
      if constexpr (kContinuationBits)
        group.continuations |= std::uint64_t{V::top_bits(V::less(v, continuation_end))} << i;
    }
    bits[g] = group;
  }
}

template <class V>
void find_group_bits_fast(const char* p, std::size_t groups, unsigned wants, GroupBits* bits) {
  switch (wants & (kWhite | kContinuations)) {
    case kFeeds:
      return find_group_bits_of<V, false, false>(p, groups, bits);
    case kWhite:
      return find_group_bits_of<V, true, false>(p, groups, bits);
    case kContinuations:
      return find_group_bits_of<V, false, true>(p, groups, bits);
    default:
      return find_group_bits_of<V, true, true>(p, groups, bits);
  }
}

// A group's bits for find_end_bits_fast, and its bytes kept in `least`, or
// with kPart its zero bytes in `zeros`.
template <class V, bool kPart>
GroupBits end_group_bits(const char* p, typename V::Vector& least, std::uint64_t& zeros) {
  GroupBits found;
  for (int i = 0; i < 64; i += V::kBytes) {
    const typename V::Vector v = V::load(p + i);
    found.feeds |= std::uint64_t{V::top_bits(V::equal(v, V::splat('\n')))} << i;
    found.continuations |= std::uint64_t{V::top_bits(V::less(v, V::splat(-64)))} << i;
    if constexpr (kPart)
      zeros |= std::uint64_t{V::top_bits(V::equal(v, V::splat(0)))} << i;
    else
      least = V::least(least, v);
  }
  return found;
}

// find_end_bits_plain a vector at a time: the least byte of the whole groups
// is 0 where they hold a zero byte, and the group that the end falls in, if
// any, is looked at up to the end, past which lie the slack's zeros.
template <class V>
bool find_end_bits_fast(const char* p, std::size_t groups, std::size_t bytes, GroupBits* bits) {
  const std::size_t whole = bytes / 64 < groups ? bytes / 64 : groups;
  typename V::Vector least = V::all_ones();
  std::uint64_t zeros = 0;
  for (std::size_t g = 0; g < whole; ++g)
    bits[g] = end_group_bits<V, false>(p + 64 * g, least, zeros);
  if (whole < groups) {
    bits[whole] = end_group_bits<V, true>(p + 64 * whole, least, zeros);
    zeros &= (std::uint64_t{1} << (bytes - 64 * whole)) - 1;
  }
  return zeros != 0 || V::top_bits(V::equal(least, V::splat(0))) != 0;
}

// find_lead_plain 64 bytes a step: the line feeds of a group after which
// the last two bytes of the run, or its one byte, are the lead byte, each of
// which is then checked for the whole run, eight bytes at once. A line that
// begins with a shorter run has some other byte in its place, and in text
// the lead byte seldom comes twice but in a run that begins a line; so each
// look at a whole run is mostly one that passes, and a step goes the same
// way for nearly every group, wherever lines begin with the byte. The
// window of the line found comes from the same kind of loads.
template <class V>
const char* find_lead_of(unsigned char byte, int count, const char* from, const char* stop,
                         LeadWindow& window) {
  const typename V::Vector lf = V::splat('\n');
  const typename V::Vector lead = V::splat(static_cast<char>(byte));
  const std::uint64_t all = ~std::uint64_t{0};
  const std::uint64_t wanted = 0x0101010101010101 * byte;
  const std::uint64_t first = count < 8 ? ~(all << 8 * count) : all;  // the run's bytes of a word
  const int before_last = count > 1 ? count - 1 : 1;  // the offset of the run's last byte but one
  for (const char* group = from; group < stop; group += 64) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; i += V::kBytes) {
      const typename V::Vector ends = V::both(V::equal(V::load(group + i), lf),
                                              V::equal(V::load(group + i + before_last), lead));
      bits |= std::uint64_t{V::top_bits(V::both(ends, V::equal(V::load(group + i + count), lead)))}
              << i;
    }
    for (; bits != 0; bits &= bits - 1) {
      const char* const line = group + __builtin_ctzll(bits) + 1;
      std::uint64_t word;
      std::memcpy(&word, line, 8);  // little-endian, as every processor with these vectors
      if (((word ^ wanted) & first) != 0) continue;
      const auto left = static_cast<std::size_t>(stop - line);
      const std::uint64_t before_stop = left < 64 ? (std::uint64_t{1} << left) - 1 : all;
      window.feeds = byte_bits_64<V>(line, '\n');
      window.zero = (byte_bits_64<V>(line, '\0') & before_stop) != 0;
      return line;
    }
  }
  return stop;
}

// The texts of `texts`, bit i for the byte at group + i, whose byte and the
// three after it share a class, looked up one by one (head_classes_of).
inline std::uint64_t heads_of_texts(const HeadClasses& classes, const char* group,
                                    std::uint64_t texts) {
  const unsigned ruled_out = classes.ascii ? 0x80 : 0;  // the bytes in no class
  std::uint64_t heads = 0;
  for (; texts != 0; texts &= texts - 1) {
    const int at = __builtin_ctzll(texts);
    const auto* four = reinterpret_cast<const unsigned char*>(group + at);
    const unsigned shared = classes.low[0][four[0] % 16] & classes.high[four[0] / 16] &
                            classes.low[1][four[1] % 16] & classes.low[2][four[2] % 16] &
                            classes.low[3][four[3] % 16];
    const bool kept = shared != 0 && ((four[0] | four[1] | four[2] | four[3]) & ruled_out) == 0;
    heads |= std::uint64_t{kept} << at;
  }
  return heads;
}

// find_head_plain 64 bytes a step: a group's line feeds, and with
// kAfterWhite its white bytes, give the text bytes of the lines that begin
// in it, the sum of the white bytes and the begins carrying each begin to
// its line's first byte past white, on into the next group if need be; of
// those, heads(group, texts) keeps the ones that may begin a head. A step
// goes the same way for every group without such a line, so that the lines
// ruled out cost no branch; only the line found is walked back to its
// begin. The bytes up to 32, zero bytes too, are the white ones and the
// line feed.
template <class V, bool kAfterWhite, class Heads>
const char* find_head_of(const char* from, const char* stop, Heads heads) {
  const typename V::Vector lf = V::splat('\n'), space = V::splat(' ');
  std::uint64_t begin_next = 1;  // a line begins at the group's first byte
  bool carry = false;            // white bytes from a begin run on into the group
  for (const char* group = from; group < stop; group += 64) {
    std::uint64_t feeds = 0, white = 0;
    for (int i = 0; i < 64; i += V::kBytes) {
      const typename V::Vector v = V::load(group + i);
      feeds |= std::uint64_t{V::top_bits(V::equal(v, lf))} << i;
      if constexpr (kAfterWhite)
        white |= std::uint64_t{V::top_bits(V::equal(V::least(v, space), v))} << i;
    }
    const std::uint64_t begins = feeds << 1 | begin_next;
    begin_next = feeds >> 63;
    std::uint64_t texts = begins;
    if constexpr (kAfterWhite) {
      const std::uint64_t through = white & ~feeds;
      std::uint64_t sum = 0;
      carry = __builtin_add_overflow(through, begins | std::uint64_t{carry}, &sum);
      texts = sum & ~through;
    }
    texts &= ~feeds;
    const auto left = static_cast<std::size_t>(stop - group);
    if (left < 64) texts &= (std::uint64_t{1} << left) - 1;
    const std::uint64_t may = heads(group, texts);
    if (may != 0) {
      const char* begin = group + __builtin_ctzll(may);
      while (begin > from && begin[-1] != '\n') --begin;
      return begin;
    }
  }
  return stop;
}

// find_line_ends_plain a group at a time: the first two line feeds of each
// group are stored whether it has them or not, and only a group with more
// loops, so that the loop's end goes the same way for nearly every group of
// longer lines. The entries past a group's line feeds are stored over by the
// next group's, or left past the last. Groups without continuation bytes,
// as all of most text in ASCII, need no count.
template <bool kCounts>
std::size_t find_line_ends_of(const GroupBits* bits, std::size_t groups, LineEnd* ends) {
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  std::size_t n = 0;
  unsigned before = 0;  // continuation bytes of the groups before
  for (std::size_t g = 0; g < groups; ++g) {
    std::uint64_t feeds = bits[g].feeds;
    const std::uint64_t continuations = bits[g].continuations;
    const auto feed_count = static_cast<std::size_t>(__builtin_popcountll(feeds));
    // The entry of the group's first line feed left, as 32 bits.
    auto entry = [&]() {
      const int lf = __builtin_ctzll(feeds | kTop);
      unsigned below = 0;
      if constexpr (kCounts)  // the bits below lf, shifted up past the top
        below =
            before + static_cast<unsigned>(__builtin_popcountll(continuations << (63 - lf) << 1));
      feeds &= feeds - 1;
      return static_cast<std::uint32_t>(64 * g + static_cast<unsigned>(lf)) | below << 16;
    };
    const std::uint64_t first = entry();
    const std::uint64_t both = first | std::uint64_t{entry()} << 32;
    std::memcpy(ends + n, &both, 8);  // little-endian, as every processor with these vectors
    for (std::size_t k = n + 2; k < n + feed_count; ++k) {
      const std::uint32_t more = entry();
      std::memcpy(ends + k, &more, 4);
    }
    n += feed_count;
    if constexpr (kCounts) before += static_cast<unsigned>(__builtin_popcountll(continuations));
  }
  ends[n].continuations = static_cast<std::uint16_t>(before);
  return n;
}

template <class V>
std::size_t find_line_ends_fast(const GroupBits* bits, std::size_t groups, LineEnd* ends) {
  std::uint64_t any = 0;
  for (std::size_t g = 0; g < groups; ++g) any |= bits[g].continuations;
  return any == 0 ? find_line_ends_of<false>(bits, groups, ends)
                  : find_line_ends_of<true>(bits, groups, ends);
}

// A group's line feeds for find_feeds_fast, its bytes kept in `least`, or
// with kPart its zero bytes in `zeros`.
template <class V, bool kPart>
std::uint64_t feed_bits(const char* p, typename V::Vector& least, std::uint64_t& zeros) {
  std::uint64_t word = 0;
  for (int i = 0; i < 64; i += V::kBytes) {
    const typename V::Vector v = V::load(p + i);
    word |= std::uint64_t{V::top_bits(V::equal(v, V::splat('\n')))} << i;
    if constexpr (kPart)
      zeros |= std::uint64_t{V::top_bits(V::equal(v, V::splat(0)))} << i;
    else
      least = V::least(least, v);
  }
  return word;
}

// FindFeeds: a group's line feeds as bits, the first two stored as one word, and
// the group's count taken by kPopcount from a count of bits, which the
// processors of the 32-byte paths have, or else as the two are found; only a
// group with more loops. The least byte of the whole groups is 0 where they
// hold a zero byte, and the group that the end falls in, if any, is looked
// at up to the end, past which lie the slack's zeros.
template <class V, bool kPopcount>
std::size_t find_feeds_fast(const char* p, std::size_t groups, std::size_t bytes,
                            std::uint16_t* feeds, bool& zero) {
  const std::size_t whole = bytes / 64 < groups ? bytes / 64 : groups;
  typename V::Vector least = V::all_ones();
  std::uint64_t zeros = 0;
  std::size_t n = 0;
  auto lay_out = [feeds, &n](std::size_t g, std::uint64_t word) {
    const std::uint64_t rest = word & (word - 1);
    const auto base = static_cast<unsigned>(64 * g);
    auto offset = [base](std::uint64_t w) {  // of its lowest bit, base + 63 for none
      return base + static_cast<unsigned>(__builtin_ctzll(w | std::uint64_t{1} << 63));
    };
    const std::uint32_t both = offset(word) | offset(rest) << 16;
    std::memcpy(feeds + n, &both, 4);  // little-endian, as every processor with these vectors
    const std::size_t more_at = n + 2;
    std::size_t k = more_at;
    for (std::uint64_t more = rest & (rest - 1); more != 0; more &= more - 1)
      feeds[k++] = static_cast<std::uint16_t>(offset(more));
    if constexpr (kPopcount)
      n += static_cast<std::size_t>(__builtin_popcountll(word));
    else
      n += std::size_t{word != 0} + std::size_t{rest != 0} + (k - more_at);
  };
  for (std::size_t g = 0; g < whole; ++g) lay_out(g, feed_bits<V, false>(p + 64 * g, least, zeros));
  if (whole < groups) {
    lay_out(whole, feed_bits<V, true>(p + 64 * whole, least, zeros));
    zeros &= (std::uint64_t{1} << (bytes - 64 * whole)) - 1;
  }
  zero = zeros != 0 || V::top_bits(V::equal(least, V::splat(0))) != 0;
  return n;
}

// CopyLines: a pair stored before every line and counted where it goes in,
// then the line in pieces of 96 bytes, three or six vectors, so that a line
// makes no branch on either up to that length.
template <class V>
std::size_t copy_lines_fast(char* to, const char* chunk, std::ptrdiff_t first,
                            const std::uint16_t* feeds, const bool* pairs, std::size_t count) {
  constexpr std::size_t kPiece = 96;
  char* out = to;
  const char* begin = chunk + first;
  for (std::size_t i = 0; i < count; ++i) {
    const char* const end = chunk + feeds[i] + 1;
    const auto size = static_cast<std::size_t>(end - begin);
    // CR LF, little-endian, as every processor with these vectors.
    const std::uint16_t pair = '\r' | '\n' << 8;
    std::memcpy(out, &pair, 2);
    out += 2 * std::size_t{pairs[i]};
    for (std::size_t at = 0;; at += kPiece) {
      for (std::size_t k = 0; k < kPiece; k += V::kBytes)
        V::store(out + at + k, V::load(begin + at + k));
      if (__builtin_expect(at + kPiece >= size, 1)) break;
    }
    out += size;
    begin = end;
  }
  return static_cast<std::size_t>(out - to);
}

// The bytes of the group at `group` from bit `first` up to bit `last`
// (excluded), with a pair before each byte of `breaks`; the plain way of the
// fast copy, for a group that has pairs. Each run is one copy of 64 bytes,
// of which the next run or the end overwrites what lies past it. Returns
// the end of what it wrote.
template <class V>
char* write_group_in_runs(char* to, const char* group, unsigned first, unsigned last,
                          std::uint64_t breaks) {
  unsigned at = first;
  for (; breaks != 0; breaks &= breaks - 1) {
    const auto pair = static_cast<unsigned>(__builtin_ctzll(breaks));
    copy_64<V>(to, group + at);
    to += pair - at;
    to[0] = '\r';
    to[1] = '\n';
    to += 2;
    at = pair;
  }
  copy_64<V>(to, group + at);
  return to + (last - at);
}

// `WriteGroup(to, group, breaks)` writes a whole group that has pairs, and
// with kEveryGroup one without them too. The groups that [from, end) covers
// whole go one after another, each copied as it is where it has none unless
// kEveryGroup, and a part group at either end goes in runs.
template <class V, bool kEveryGroup = false, class WriteGroup>
std::size_t write_with_breaks_fast(char* to, const char* from, const char* end, const char* chunk,
                                   const std::uint64_t* breaks, WriteGroup write_group) {
  char* const start = to;
  std::size_t g = static_cast<std::size_t>(from - chunk) / 64;
  const char* group = chunk + 64 * g;
  if (from > group) {
    const auto first = static_cast<unsigned>(from - group);
    const auto left = static_cast<std::size_t>(end - group);
    const unsigned last = left < 64 ? static_cast<unsigned>(left) : 64;
    std::uint64_t marked = breaks[g] >> first << first;
    if (last < 64) marked &= (std::uint64_t{1} << last) - 1;
    to = write_group_in_runs<V>(to, group, first, last, marked);
    group += 64;
    ++g;
  }
  for (; end - group >= 64; group += 64, ++g) {
    const std::uint64_t marked = breaks[g];
    if (!kEveryGroup && marked == 0) {
      copy_64<V>(to, group);
      to += 64;
    } else {
      to = write_group(to, group, marked);
    }
  }
  if (group < end) {
    const auto last = static_cast<unsigned>(end - group);
    to = write_group_in_runs<V>(to, group, 0, last, breaks[g] & ((std::uint64_t{1} << last) - 1));
  }
  return static_cast<std::size_t>(to - start);
}

// write_line_pairs_plain with each run between pairs copied 64 bytes a
// step, the first step taken whatever the run's length; the next run or
// the end overwrites what a step stores past its run.
template <class V>
std::size_t write_line_pairs_fast(char* to, const char* from, const char* chunk,
                                  const LineEnd* ends, std::size_t feeds,
                                  const std::uint64_t* pairs) {
  char* const start = to;
  auto copy_run = [&](const char* end) {
    const auto n = static_cast<std::size_t>(end - from);
    copy_64<V>(to, from);
    for (std::size_t k = 64; k < n; k += 64) copy_64<V>(to + k, from + k);
    to += n;
    from = end;
  };
  const std::size_t words = (feeds + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t marked = pairs[w];
    if (w + 1 == words && feeds % 64 != 0) marked &= (std::uint64_t{1} << feeds % 64) - 1;
    for (; marked != 0; marked &= marked - 1) {
      const std::size_t i = 64 * w + static_cast<std::size_t>(__builtin_ctzll(marked));
      if (i > 0) copy_run(chunk + ends[i - 1].feed + 1);
      to[0] = '\r';
      to[1] = '\n';
      to += 2;
    }
  }
  copy_run(chunk + ends[feeds - 1].feed + 1);
  return static_cast<std::size_t>(to - start);
}

}  // namespace
