// Swapsy's search for find strings of up to three bytes, 64 starts at a
// time, written once over a vector traits type and compiled for each width in
// a source of its own: short_find_16.cpp, and short_find_32.cpp with the
// instructions of AVX2. Only those two include this file. Everything here sits
// in an unnamed namespace and calls no inline function from elsewhere, so
// that no copy compiled with AVX2 can stand in for another at link time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/stream.h"
#include "frame/vector_traits.h"
#include "swapsy/swapsy.h"

namespace {

constexpr std::size_t kGroup = 64;

// The most a group can write: 64 occurrences of one byte, each replaced by 16
// bytes, and the 64 bytes that a copy may store past its end.
constexpr std::size_t kGroupRoom = kGroup * 16 + kGroup;
static_assert(kGroupRoom <= kOutRoom);

// Byte k of the short find string as vectors: a text byte or'ed with mask[k]
// must equal target[k].
template <class V>
struct ShortFind {
  typename V::Vector mask[kShortFind], target[kShortFind];
};

template <class V>
ShortFind<V> short_find_vectors(const Finder& finder) {
  ShortFind<V> find;
  for (std::size_t k = 0; k < kShortFind; ++k) {
    find.mask[k] = V::splat(static_cast<char>(finder.masks[k]));
    find.target[k] = V::splat(static_cast<char>(finder.targets[k]));
  }
  return find;
}

// Bit i is set where an occurrence of the find string of kM bytes starts at
// p + i; reads up to kM + 62 bytes past p. Without `kFold` the masks are 0.
template <class V, std::size_t kM, bool kFold>
std::uint64_t occurrence_bits(const ShortFind<V>& find, const char* p) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kGroup; i += V::kBytes) {
    typename V::Vector found = V::all_ones();
    for (std::size_t k = 0; k < kM; ++k) {
      typename V::Vector bytes = V::load(p + i + k);
      if (kFold) bytes = V::either(bytes, find.mask[k]);
      found = V::both(found, V::equal(bytes, find.target[k]));
    }
    bits |= std::uint64_t{V::top_bits(found)} << i;
  }
  return bits;
}

// Writes the kM bytes of a replacement held in the low bytes of `bytes`,
// with stores of two bytes and one: a memcpy of three would keep it in memory.
template <std::size_t kM>
void store_replacement(char* at, std::uint32_t bytes) {
  if (kM >= 2) {
    auto pair = static_cast<std::uint16_t>(bytes);
    std::memcpy(at, &pair, 2);
  }
  if (kM != 2) at[kM - 1] = static_cast<char>(bytes >> (8 * (kM - 1)));
}

// The groups of 64 starts in text[0, n) that leave at least 128 bytes after
// them: each group's occurrences are found at once as bits, and the bytes
// between them copied 64 at a time straight into the output block, which is
// written out first when it has no room for a group. Every read stays in
// text[0, n). Returns the number of occurrences; `done` is where the bytes
// not yet written begin, and the search goes on from there.
template <class V, std::size_t kM, bool kFold>
std::int64_t replace_short(const Swap& swap, const char* text, std::size_t n, OutStream& out,
                           std::size_t& done) {
  const std::size_t r = swap.r;
  const ShortFind<V> find = short_find_vectors<V>(swap.finder);
  // Held in a register: read from the record after every store through a
  // char pointer, which might alias it, it would be loaded again each time.
  const typename Vectors16::Vector replacement = Vectors16::load(swap.replacement);
  const char* from = text;  // the next byte to copy, and the first start left
  const char* group = text;
  std::int64_t count = 0;
  for (; text + n - group >= static_cast<std::ptrdiff_t>(3 * kGroup); group += kGroup) {
    std::uint64_t bits = occurrence_bits<V, kM, kFold>(find, group);
    if (from > group) bits &= ~std::uint64_t{0} << (from - group);  // within the last one
    if (out.len >= kBlockSize) write_block(out);                    // make_room, which is inline
    char* to = out.block + out.len;
    for (; bits != 0; bits &= bits - 1) {
      const char* s = group + __builtin_ctzll(bits);
      if (kM > 1 && s < from) continue;  // it overlaps the last occurrence
      copy_64<V>(to, from);
      to += s - from;
      Vectors16::store(to, replacement);
      to += r;
      from = s + kM;
      ++count;
    }
    if (from < group + kGroup) {
      copy_64<V>(to, from);
      to += group + kGroup - from;
      from = group + kGroup;
    }
    out.len = static_cast<std::size_t>(to - out.block);
  }
  done = static_cast<std::size_t>(from - text);
  return count;
}

// The same for a replacement as long as the find string, written over each
// occurrence where it lies: the text needs no copy of its own, and
// text[0, done) is then its rewritten form. The search reads no byte that it
// has written over: starts before the end of the last occurrence are passed,
// and later ones read only later bytes.
template <class V, std::size_t kM, bool kFold>
std::int64_t overwrite_short(const Swap& swap, char* text, std::size_t n, std::size_t& done) {
  const ShortFind<V> find = short_find_vectors<V>(swap.finder);
  // The replacement in a register, as above.
  std::uint32_t replacement = 0;
  std::memcpy(&replacement, swap.replacement, kM);
  char* from = text;  // the first start left
  char* group = text;
  std::int64_t count = 0;
  // A group reads kM - 1 bytes past its starts.
  for (; text + n - group >= static_cast<std::ptrdiff_t>(kGroup + kM - 1); group += kGroup) {
    std::uint64_t bits = occurrence_bits<V, kM, kFold>(find, group);
    // Starts within the last occurrence read bytes written over.
    std::size_t skip = from > group ? static_cast<std::size_t>(from - group) : 0;
    bits &= ~std::uint64_t{0} << skip;
    for (; bits != 0; bits &= bits - 1) {
      char* s = group + __builtin_ctzll(bits);
      if (kM > 1 && s < from) continue;  // it overlaps the last occurrence
      store_replacement<kM>(s, replacement);
      from = s + kM;
      ++count;
    }
  }
  done = static_cast<std::size_t>((from > group ? from : group) - text);
  return count;
}

// The bytes of a group that lie in a line after its first zero byte, up to
// and including the line feed that ends that line, as bits; `past_zero` is
// 1 where the group begins in such bytes. Each zero byte, and the group's
// first byte where it begins past one, is added to the bits of the bytes that
// are not line feeds: the carry runs through them up to the next line feed,
// so that the bits that change are those from the first zero byte of each
// line to its line feed, less any later zero byte of the line, which the
// carry has already cleared and the sum sets again.
std::uint64_t bits_past_zero(std::uint64_t zeros, std::uint64_t line_feeds, unsigned past_zero) {
  const std::uint64_t open = zeros | past_zero, other = ~line_feeds;
  return ((other + (open & other)) ^ other) | open;
}

// The starts of a group of lines that begin occurrences: those of `bits`
// before their line's first zero byte, and of those only the first `left`,
// the starts of occurrences that the text holds whole. `past_zero` goes on
// from group to group. Worked out without a branch: in random bytes zero
// bytes and occurrences are each in some groups and not others.
std::uint64_t starts_in_lines(std::uint64_t bits, std::uint64_t zeros, std::uint64_t line_feeds,
                              std::size_t left, unsigned& past_zero) {
  if (left < kGroup) bits &= (std::uint64_t{1} << left) - 1;
  bits &= ~bits_past_zero(zeros, line_feeds, past_zero);
  // The bits of zero bytes and line feeds never meet, so the greater word
  // holds the group's last of either.
  past_zero = unsigned{zeros > line_feeds} | (unsigned{zeros == line_feeds} & past_zero);
  return bits;
}

// The end of what a ReplaceInLines path has written of text[0, n), n > 0:
// past the last occurrence, and past every byte that no occurrence held whole
// can begin with. `last` and `before` are the starts of occurrences in the
// last group, which begins at `at`, and in the one before: no other
// occurrence ends within kM - 1 bytes of n. Worked out once, after the loop:
// a branch on whether a group holds an occurrence is often mispredicted.
template <std::size_t kM>
std::size_t end_of_lines(std::size_t n, std::size_t at, std::uint64_t last, std::uint64_t before) {
  const std::size_t open = n > kM - 1 ? n - (kM - 1) : 0;
  std::size_t end = 0;
  if (last != 0)
    end = at + static_cast<std::size_t>(63 - __builtin_clzll(last)) + kM;
  else if (before != 0)
    end = at - kGroup + static_cast<std::size_t>(63 - __builtin_clzll(before)) + kM;
  return end > open ? end : open;
}

// The first start of text[0, n) that cannot begin an occurrence it holds.
template <std::size_t kM>
std::size_t starts_end(std::size_t n) {
  return n > kM - 1 ? n - (kM - 1) : 0;
}

// Swapsy's `pick` path (ReplaceInLines), with kZeros where the text may hold
// zero bytes: a vector of output is the text's bytes with byte k of the
// replacement picked in where an occurrence starts k bytes before, the starts
// of the vector before shifted in. Reads up to kGroup + kM - 1 bytes past n.
static_assert(kGroup + kShortFind - 1 <= kBlockSlack);
template <class V, std::size_t kM, bool kFold, bool kZeros>
std::int64_t pick_in_lines(const Swap& swap, const char* text, std::size_t n, OutStream& out,
                           std::size_t& done) {
  using Vector = typename V::Vector;
  constexpr std::size_t kSteps = kGroup / V::kBytes;
  const ShortFind<V> find = short_find_vectors<V>(swap.finder);
  Vector replacement[kM];
  for (std::size_t k = 0; k < kM; ++k) replacement[k] = V::splat(swap.replacement[k]);
  const Vector zero = V::splat(0), line_feed = V::splat('\n');
  Vector before = zero;  // the starts of the last vector, each as a byte of all ones
  unsigned past_zero = 0;
  std::int64_t count = 0;
  const std::size_t last_start = starts_end<kM>(n);
  std::uint64_t live = 0, live_before = 0;
  std::size_t at = 0;
  for (; at < n; at += kGroup) {
    const char* group = text + at;
    Vector starts[kSteps];
    std::uint64_t bits = 0, zeros = 0, line_feeds = 0;
    for (std::size_t i = 0; i < kSteps; ++i) {
      const char* p = group + i * V::kBytes;
      Vector found = V::all_ones();
      for (std::size_t k = 0; k < kM; ++k) {
        Vector bytes = V::load(p + k);
        if (kFold) bytes = V::either(bytes, find.mask[k]);
        found = V::both(found, V::equal(bytes, find.target[k]));
      }
      starts[i] = found;
      bits |= std::uint64_t{V::top_bits(found)} << (i * V::kBytes);
      if (!kZeros) continue;
      const Vector bytes = V::load(p);
      zeros |= std::uint64_t{V::top_bits(V::equal(bytes, zero))} << (i * V::kBytes);
      line_feeds |= std::uint64_t{V::top_bits(V::equal(bytes, line_feed))} << (i * V::kBytes);
    }
    live_before = live;
    live =
        starts_in_lines(bits, zeros, line_feeds, last_start > at ? last_start - at : 0, past_zero);
    if (live != bits) {
      alignas(64) char marks[kGroup] = {};
      for (std::uint64_t left = live; left != 0; left &= left - 1)
        marks[__builtin_ctzll(left)] = -1;
      for (std::size_t i = 0; i < kSteps; ++i) starts[i] = V::load(marks + i * V::kBytes);
    }
    count += __builtin_popcountll(live);

    if (out.len >= kBlockSize) write_block(out);  // make_room, which is inline
    char* to = out.block + out.len;
    for (std::size_t i = 0; i < kSteps; ++i) {
      Vector bytes = V::pick(starts[i], replacement[0], V::load(group + i * V::kBytes));
      if (kM > 1)
        bytes = V::pick(V::template shift_in<1>(before, starts[i]), replacement[1], bytes);
      if (kM > 2)
        bytes = V::pick(V::template shift_in<2>(before, starts[i]), replacement[2], bytes);
      V::store(to + i * V::kBytes, bytes);
      before = starts[i];
    }
    out.len += n - at < kGroup ? n - at : kGroup;
  }
  done = n == 0 ? 0 : end_of_lines<kM>(n, at - kGroup, live, live_before);
  out.len -= n - done;
  return count;
}

// The starts of occurrences in `group`, the text's bytes from `at`, that a
// ReplaceInLines path replaces: with kZeros as starts_in_lines takes them,
// and otherwise those before `last_start`.
template <class V, std::size_t kM, bool kFold, bool kZeros>
std::uint64_t starts_of_group(const ShortFind<V>& find, const char* group, std::size_t at,
                              std::size_t last_start, unsigned& past_zero) {
  const std::uint64_t starts = occurrence_bits<V, kM, kFold>(find, group);
  const std::size_t left = last_start > at ? last_start - at : 0;
  if (kZeros)
    return starts_in_lines(starts, byte_bits_64<V>(group, 0), byte_bits_64<V>(group, '\n'), left,
                           past_zero);
  return left < kGroup ? starts & ((std::uint64_t{1} << left) - 1) : starts;
}

// make_room, which is inline, for an output whose end is kept in `to`.
void make_room_at(OutStream& out, char*& to) {
  if (to < out.block + kBlockSize) return;
  out.len = static_cast<std::size_t>(to - out.block);
  write_block(out);
  to = out.block + out.len;
}

// Swapsy's `shorten` path (ReplaceInLines) for a replacement shorter than
// the find string, with kZeros where the text may hold zero bytes: the text
// before each occurrence is copied 64 bytes at a time and the replacement
// stored after it, as in replace_short, but a group's first occurrence is
// taken with no branch on whether it is there, since most groups of prose
// hold one line end: with none, the copy goes where the next one writes
// over, and nothing moves on. Only a group with more takes a loop. The end
// of the output is kept here, not in `out`, so that no group waits on the
// store of the one before. Reads up to kGroup + kM - 1 bytes past n.
template <class V, std::size_t kM, bool kFold, bool kZeros>
std::int64_t shorten_in_lines(const Swap& swap, const char* text, std::size_t n, OutStream& out,
                              std::size_t& done) {
  const std::size_t r = swap.r;
  const ShortFind<V> find = short_find_vectors<V>(swap.finder);
  const typename Vectors16::Vector replacement = Vectors16::load(swap.replacement);
  const std::size_t last_start = starts_end<kM>(n);
  unsigned past_zero = 0;
  std::int64_t count = 0;
  std::uint64_t live = 0, live_before = 0;
  std::size_t lead = 0;  // the bytes at the start of a group that an occurrence took
  char* to = out.block + out.len;
  std::size_t at = 0;
  for (; at < n; at += kGroup) {
    const char* group = text + at;
    std::uint64_t starts =
        starts_of_group<V, kM, kFold, kZeros>(find, group, at, last_start, past_zero);
    live_before = live;
    live = starts;
    count += __builtin_popcountll(starts);
    make_room_at(out, to);
    // Masks, all ones where the group holds an occurrence, not choices:
    // whether a group holds one follows no pattern to predict.
    const std::size_t there = 0 - static_cast<std::size_t>(starts != 0);
    const std::size_t gap =
        (static_cast<std::size_t>(__builtin_ctzll(starts | 1ULL << 63)) - lead) & there;
    copy_64<V>(to, group + lead);
    to += gap;
    Vectors16::store(to, replacement);
    to += r & there;
    lead += (gap + kM) & there;
    for (starts &= starts - 1; starts != 0; starts &= starts - 1) {
      const auto s = static_cast<std::size_t>(__builtin_ctzll(starts));
      copy_64<V>(to, group + lead);
      to += s - lead;
      Vectors16::store(to, replacement);
      to += r;
      lead = s + kM;
    }
    // The rest of the group, unless the last occurrence reached past it.
    const std::size_t beyond = 0 - lead / kGroup;
    copy_64<V>(to, group + lead);
    to += (kGroup - lead) & ~beyond;
    lead = (lead - kGroup) & beyond;
  }
  // What was written past `done` is kept for the next part of the line, or
  // is the text's slack copied as it is.
  done = n == 0 ? 0 : end_of_lines<kM>(n, at - kGroup, live, live_before);
  out.len = static_cast<std::size_t>(to - out.block) - (at + lead - done);
  return count;
}

// Swapsy's `cut` path (ReplaceInLines) for a replacement that is the find
// string's last kR bytes, with kZeros where the text may hold zero bytes:
// each occurrence loses its first kM - kR bytes, and the rest is the text as
// it is. A group with up to two occurrences, as nearly all of them in prose
// whose line ends are found, goes out as three copies of 64 bytes, the text
// before the first cut, between the two and after the second, with no
// branch on how many it holds: an occurrence that is not there starts at the
// group's end and cuts nothing, so that its copy is of the next group's
// text, and the next group writes over it. Only a group with more takes a
// loop. Reads up to 2 * kGroup - 1 bytes past n.
static_assert(2 * kGroup - 1 <= kBlockSlack);
template <class V, std::size_t kM, std::size_t kR, bool kFold, bool kZeros>
std::int64_t cut_in_lines(const Swap& swap, const char* text, std::size_t n, OutStream& out,
                          std::size_t& done) {
  constexpr std::size_t kCut = kM - kR;
  const ShortFind<V> find = short_find_vectors<V>(swap.finder);
  const std::size_t last_start = starts_end<kM>(n);
  unsigned past_zero = 0;
  std::int64_t count = 0;
  std::uint64_t live = 0, live_before = 0;
  // The bytes at the start of a group that the last cut took; the end of the
  // output is kept here, not in `out`, so that no group waits on the store
  // of the one before.
  std::size_t lead = 0;
  char* to = out.block + out.len;
  std::size_t at = 0;
  for (; at < n; at += kGroup) {
    const char* group = text + at;
    std::uint64_t starts =
        starts_of_group<V, kM, kFold, kZeros>(find, group, at, last_start, past_zero);
    live_before = live;
    live = starts;
    const auto found = static_cast<std::size_t>(__builtin_popcountll(starts));
    count += static_cast<std::int64_t>(found);
    make_room_at(out, to);
    if (found > 2) {
      for (; starts != 0; starts &= starts - 1) {
        const auto s = static_cast<std::size_t>(__builtin_ctzll(starts));
        copy_64<V>(to, group + lead);
        to += s - lead;
        lead = s + kCut;
      }
      const std::size_t beyond = 0 - lead / kGroup;  // the last cut reached past the group
      copy_64<V>(to, group + lead);
      to += (kGroup - lead) & ~beyond;
      lead = kCut == 1 ? 0 : (lead - kGroup) & beyond;
      continue;
    }
    // The text before the first occurrence, between the two and after the
    // second, worked out by arithmetic rather than a choice: an occurrence
    // that is not there starts at kGroup, or where the first one's cut ends
    // if that is further, and cuts nothing.
    const std::uint64_t second = starts & (starts - 1);
    const std::size_t s = static_cast<std::size_t>(__builtin_ctzll(starts | 1ULL << 63)) +
                          static_cast<std::size_t>(starts == 0);
    const std::size_t cut = kCut & (0 - static_cast<std::size_t>(starts != 0));
    const std::size_t first_end = s + cut;
    std::size_t t = static_cast<std::size_t>(__builtin_ctzll(second | 1ULL << 63)) +
                    static_cast<std::size_t>(second == 0);
    t = t > first_end ? t : first_end;
    const std::size_t second_cut = kCut & (0 - static_cast<std::size_t>(second != 0));
    copy_64<V>(to, group + lead);
    to += s - lead;
    copy_64<V>(to, group + first_end);
    to += t - first_end;
    copy_64<V>(to, group + t + second_cut);
    // The last cut reaches at most kCut - 1 bytes into the next group, and
    // a cut of one byte none: the groups' copies then wait on no sum but
    // that of the output's end.
    const std::size_t end = t + second_cut;
    const std::size_t next_lead = kCut == 1 ? 0 : (end - kGroup) & (0 - end / kGroup);
    to += kGroup - end + next_lead;
    lead = next_lead;
  }
  // What was written past `done` is kept for the next part of the line, or
  // is the text's slack copied as it is.
  done = n == 0 ? 0 : end_of_lines<kM>(n, at - kGroup, live, live_before);
  out.len = static_cast<std::size_t>(to - out.block) - (at + lead - done);
  return count;
}

// A ReplaceInLines path that takes kWatching, which watches for zero bytes,
// only where the text holds one: most texts hold none, and one look for a
// zero byte costs less than the watch in every group.
template <ReplaceInLines kWithout, ReplaceInLines kWatching>
std::int64_t watching_zeros_as_needed(const Swap& swap, const char* text, std::size_t n,
                                      OutStream& out, std::size_t& done) {
  if (__builtin_memchr(text, 0, n) == nullptr) return kWithout(swap, text, n, out, done);
  return kWatching(swap, text, n, out, done);
}

// A ReplaceInLines path that only runs where the text holds the find
// string's first byte, if that is one byte whatever the case rule: text
// whose lines hold none, such as LF text given to a CR LF find string, is
// written out with one copy.
template <ReplaceInLines kPath>
std::int64_t copying_where_absent(const Swap& swap, const char* text, std::size_t n, OutStream& out,
                                  std::size_t& done) {
  const Finder& finder = swap.finder;
  if (finder.masks[0] != 0 || __builtin_memchr(text, finder.targets[0], n) != nullptr)
    return kPath(swap, text, n, out, done);
  done = n > finder.m - 1 ? n - (finder.m - 1) : 0;
  put_bytes_called(out, text, done);
  return 0;
}

template <class V, std::size_t kM, bool kFold>
ShortFindPaths paths_for() {
  ShortFindPaths paths{
      .replace = replace_short<V, kM, kFold>,
      .overwrite = overwrite_short<V, kM, kFold>,
      .pick = watching_zeros_as_needed<pick_in_lines<V, kM, kFold, false>,
                                       pick_in_lines<V, kM, kFold, true>>,
      .shorten =
          copying_where_absent<watching_zeros_as_needed<shorten_in_lines<V, kM, kFold, false>,
                                                        shorten_in_lines<V, kM, kFold, true>>>};
  if constexpr (kM >= 2) {
    paths.cut[0] =
        copying_where_absent<watching_zeros_as_needed<cut_in_lines<V, kM, 0, kFold, false>,
                                                      cut_in_lines<V, kM, 0, kFold, true>>>;
    paths.cut[1] =
        copying_where_absent<watching_zeros_as_needed<cut_in_lines<V, kM, 1, kFold, false>,
                                                      cut_in_lines<V, kM, 1, kFold, true>>>;
  }
  if constexpr (kM >= 3)
    paths.cut[2] =
        copying_where_absent<watching_zeros_as_needed<cut_in_lines<V, kM, 2, kFold, false>,
                                                      cut_in_lines<V, kM, 2, kFold, true>>>;
  return paths;
}

// The paths for a find string of m bytes, 1 to 3, and its case rule.
template <class V>
ShortFindPaths short_find_paths(std::size_t m, bool fold) {
  static_assert(kShortFind == 3);
  switch (m * 2 + fold) {
    case 2:
      return paths_for<V, 1, false>();
    case 3:
      return paths_for<V, 1, true>();
    case 4:
      return paths_for<V, 2, false>();
    case 5:
      return paths_for<V, 2, true>();
    case 6:
      return paths_for<V, 3, false>();
    default:
      return paths_for<V, 3, true>();
  }
}

}  // namespace
