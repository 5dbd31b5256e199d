// rewrite_line_ends_plain 64 bytes at a time, over a vector traits type; only
// rewrite_16.cpp and rewrite_32.cpp include it, each for its own width.
//
// It finds the same line ends as the rule, every CR and every LF whose byte
// before is no CR, as bits of a group (the byte before a group is the last of
// the group before, or of the block before, `after_cr`), and copies the bytes
// between them unchanged. It assumes what the input blocks give: zero bytes
// of slack past the input, which are neither CR nor LF, for loads of whole
// groups past its end; its stores past what it writes stay within the
// kGroupRoom bytes it makes sure of. It calls no inline function of the
// frame (see put_bytes_called).
#pragma once

#include <cstdint>
#include <cstring>

#include "frame/group_runs.h"
#include "frame/stream.h"
#include "frame/vector_traits.h"

namespace {  // each including source compiles its own copy, for its width

constexpr char kPairs[] = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
constexpr std::size_t kGroup = 64;

// The most a group can store: every byte a line end of ten pairs, and the
// 65 bytes that a copy may store past its end.
constexpr std::size_t kGroupRoom = kGroup * (sizeof kPairs - 1) + kGroup + 1;

// Rewrites the group of n (1 to 64) bytes at p into `to` and returns the end
// of what it wrote. `cut` marks the bytes that are not copied, `ends` those
// of them that become the pairs: all of them with `kEveryCutEnds`. The group
// is copied whole, and after each cut the bytes from the next one on again,
// as far on as the pairs have moved them; a cut that ends a line stores the
// first `kPairStore` bytes of all ten pairs where it lies, of which it keeps
// `pair_bytes`, and the next copy overwrites the rest, while one that does
// not, an LF dropped after a CR, stores nothing. Stores of a fixed size cost
// less than ones that fit.
//
// In LF text of lines that are not long (`kStraight`) the first two cuts go
// without a branch on whether they are there, one that is not there taken
// to lie at 64, past the group, where it stores past the end only: most
// groups of such text hold one line end or two, and a loop over them would
// end where the processor cannot foresee. So a group reads up to 65 bytes past the 64 at
// p, and stores up to 65 bytes past where its output would end were it 64
// bytes long: the block's slack and kGroupRoom cover them.
template <class V, bool kEveryCutEnds, bool kStraight, std::size_t kPairStore>
[[gnu::always_inline]] inline char* rewrite_group(const char* p, std::size_t n, std::uint64_t cut,
                                                  std::uint64_t ends, char* to,
                                                  std::size_t pair_bytes) {
  static_assert(kPairStore <= sizeof kPairs - 1);
  static_assert(kEveryCutEnds || !kStraight);
  copy_64<V>(to, p);
  std::ptrdiff_t grown = 0;  // by how much the bytes written so far outgrow the group's
  // The lowest cut of `left`, at k; with none, at 64.
  auto rewrite_cut = [&](std::uint64_t left) {
    const auto k = static_cast<std::size_t>(__builtin_ctzll(left | std::uint64_t{1} << 63)) +
                   static_cast<std::size_t>(left == 0);
    const auto there = static_cast<std::ptrdiff_t>(left != 0);
    if (kEveryCutEnds || (ends >> k & 1) != 0) {
      std::memcpy(to + grown + k, kPairs, kPairStore);
      grown += there * static_cast<std::ptrdiff_t>(pair_bytes);
    }
    grown -= there;
    copy_64<V>(to + grown + k + 1, p + k + 1);
  };
  const std::uint64_t second = cut & (cut - 1);
  if (kStraight && (second & (second - 1)) == 0) {
    rewrite_cut(cut);
    rewrite_cut(second);
  } else {
    for (; cut != 0; cut &= cut - 1) rewrite_cut(cut);
  }
  return to + grown + static_cast<std::ptrdiff_t>(n);
}

// The line ends of the group of n bytes at p: `cut` and `ends` as above.
// `cr_before` is 1 when the byte before the group is a CR, and becomes that
// of the next group. Without `kHasCr` no CR comes before the group, and
// false is returned, nothing else told, when the group holds one. With
// `kCrLfStays` (one pair a line end) a CR LF is copied as it stands, so only
// lone CRs and LFs are cut.
template <class V, bool kCrLfStays, bool kHasCr>
bool find_line_ends(const char* p, std::size_t n, std::uint64_t& cr_before, std::uint64_t& cut,
                    std::uint64_t& ends) {
  std::uint64_t in_group = n == kGroup ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  std::uint64_t lfs = byte_bits_64<V>(p, '\n') & in_group;
  std::uint64_t crs = byte_bits_64<V>(p, '\r') & in_group;
  if (!kHasCr) {
    cut = ends = lfs;
    return crs == 0;
  }
  // An LF right after a CR is part of its line end; p[n] past the block's
  // end is slack, never an LF, so a CR there stays a line end of its own.
  std::uint64_t lf_after_cr = lfs & (crs << 1 | cr_before);
  cr_before = crs >> 63;
  if (kCrLfStays) {
    std::uint64_t lf_next = n == kGroup && p[kGroup] == '\n' ? std::uint64_t{1} << 63 : 0;
    cut = ends = (crs & ~(lfs >> 1 | lf_next)) | (lfs & ~lf_after_cr);
  } else {
    ends = crs | (lfs & ~lf_after_cr);
    cut = crs | lfs;
  }
  return true;
}

// Rewrites the block's bytes [p, stop) a group at a time. Groups go straight
// into the output block while it has room for them, and otherwise through a
// small block of their own, so that the output is written in whole blocks.
// Returns where it stopped: without `kHasCr`, where the first group that
// holds a CR begins, and otherwise `stop`. `kStraight` is as rewrite_group
// takes it; in a block with CRs, most likely all CR LFs, a group holds no
// cut as a rule where a CR LF stays, and two a line where it goes.
template <class V, bool kCrLfStays, bool kHasCr, bool kStraight>
const char* rewrite_groups(const char* p, const char* stop, OutStream& out,
                           std::size_t pair_bytes) {
  constexpr bool kEveryCutEnds = kCrLfStays || !kHasCr;
  constexpr std::size_t kPairStore = kCrLfStays ? 2 : sizeof kPairs - 1;
  if (kCrLfStays) pair_bytes = 2;  // a constant spares a multiplication
  std::uint64_t cr_before = 0, cut, ends;
  while (p < stop) {
    char* to = out.block + out.len;
    char* const to_limit = out.block + kBlockSize - kGroupRoom;
    for (; stop - p >= 64 && to <= to_limit; p += kGroup) {
      if (!find_line_ends<V, kCrLfStays, kHasCr>(p, kGroup, cr_before, cut, ends)) {
        out.len = static_cast<std::size_t>(to - out.block);
        return p;
      }
      to = rewrite_group<V, kEveryCutEnds, kStraight, kPairStore>(p, kGroup, cut, ends, to,
                                                                  pair_bytes);
    }
    out.len = static_cast<std::size_t>(to - out.block);
    if (p == stop) break;

    char spill[kGroupRoom];
    std::size_t n = stop - p < 64 ? static_cast<std::size_t>(stop - p) : kGroup;
    if (!find_line_ends<V, kCrLfStays, kHasCr>(p, n, cr_before, cut, ends)) return p;
    char* end =
        rewrite_group<V, kEveryCutEnds, kStraight, kPairStore>(p, n, cut, ends, spill, pair_bytes);
    put_bytes_called(out, spill, static_cast<std::size_t>(end - spill));
    p += n;
  }
  return stop;
}

// Whether the lines of [p, stop) are long, as far as its first 4 KiB tell:
// more than 256 bytes on average. Most groups of such text hold no line end,
// so a loop over a group's cuts ends where the processor foresees, and costs
// less than two cuts taken whether they are there or not. Reads whole groups,
// into the block's slack at most, which holds no LF.
template <class V>
bool has_long_lines(const char* p, const char* stop) {
  constexpr std::size_t kSample = 4096;
  const std::size_t bytes =
      static_cast<std::size_t>(stop - p) < kSample ? static_cast<std::size_t>(stop - p) : kSample;
  std::size_t feeds = 0;
  for (std::size_t at = 0; at < bytes; at += kGroup)
    feeds += static_cast<std::size_t>(__builtin_popcountll(byte_bits_64<V>(p + at, '\n')));
  return feeds * 256 < bytes;
}

// Rewrites the bytes [p, stop) of a block; `after_cr` tells whether its last
// byte is a CR.
template <class V, bool kCrLfStays>
void rewrite_block(const char* p, const char* stop, OutStream& out, std::size_t pair_bytes,
                   bool& after_cr) {
  // Text with LF line ends holds no CR at all: the groups before the first
  // CR of a block, all of them in such text, go by their LFs alone.
  p = has_long_lines<V>(p, stop)
          ? rewrite_groups<V, kCrLfStays, false, false>(p, stop, out, pair_bytes)
          : rewrite_groups<V, kCrLfStays, false, true>(p, stop, out, pair_bytes);
  if (p == stop) return;
  rewrite_groups<V, kCrLfStays, true, false>(p, stop, out, pair_bytes);
  after_cr = stop[-1] == '\r';
}

template <class V, bool kCrLfStays>
void rewrite_blocks(InStream& in, OutStream& out, std::size_t pair_bytes) {
  bool after_cr = false;
  while (in.pos < in.end || refill(in)) {
    const char* p = in.block + in.pos;
    const char* const stop = in.block + in.end;
    in.pos = in.end;
    if (after_cr && *p == '\n') ++p;  // completes the CR that ended the last block
    after_cr = false;
    if (p != stop) rewrite_block<V, kCrLfStays>(p, stop, out, pair_bytes, after_cr);
  }
}

// With no pairs a line end is written as nothing, so every CR and every LF
// is dropped, CR LF or not. The kept bytes of each group go to the output
// block directly: `compact(p, dropped, to)` writes the bytes of the 64 at p
// whose bits are clear in `dropped` and returns the end of what it wrote,
// storing up to 64 bytes past it and reading up to 64 past the group. The
// block is written out before a group whenever it is full, so that a group
// starts below kBlockSize.
template <class V, class Compact>
void drop_line_ends(InStream& in, OutStream& out, Compact compact) {
  while (in.pos < in.end || refill(in)) {
    const char* p = in.block + in.pos;
    const char* const stop = in.block + in.end;
    in.pos = in.end;
    char* to = out.block + out.len;
    for (; p < stop; p += kGroup) {
      to = room_for_group(out, to);
      std::uint64_t dropped = byte_bits_64<V>(p, '\n') | byte_bits_64<V>(p, '\r');
      const auto left = static_cast<std::size_t>(stop - p);
      if (left < kGroup) dropped |= ~std::uint64_t{0} << left;  // past the input
      to = compact(p, dropped, to);
    }
    out.len = static_cast<std::size_t>(to - out.block);
  }
}

// `compact` for drop_line_ends by runs: the bytes between runs of dropped
// ones, a copy of 64 bytes each.
template <class V>
char* compact_by_runs(const char* p, std::uint64_t dropped, char* to) {
  return write_runs_between<V>(p, kGroup, dropped, to, [](char* at, std::size_t) { return at; });
}

template <class V, class Compact>
void rewrite_fast(InStream& in, OutStream& out, int eols, Compact compact) {
  if (eols == 0) return drop_line_ends<V>(in, out, compact);
  const std::size_t pair_bytes = 2 * static_cast<std::size_t>(eols);
  if (eols == 1)
    rewrite_blocks<V, true>(in, out, pair_bytes);
  else
    rewrite_blocks<V, false>(in, out, pair_bytes);
}

}  // namespace
