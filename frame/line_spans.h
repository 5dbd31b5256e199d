// Lines told by their spans, a word at a time. A line's span runs from its
// first byte that is not white, or from its first byte with `from_start`,
// to its last byte that is not white (LineHints). Of a run of 64-bit words,
// the bits of 64 bytes each (GroupBits: line feeds, white bytes, UTF-8
// continuation bytes), these tell at the line feed of each line whether it
// is filled (holds a byte that is not white), whether its span holds fewer
// than `within` bytes, and whether it holds a continuation byte, all by
// carries through the words and no step taken for a line:
//   firsts    the carry of each begin (the byte after a line feed) through
//             the white bytes lands on the line's first other byte;
//   reach     the bytes less than within - 1 past the last first byte at or
//             before them, the first byte's own included;
//   wide      a byte that is not white out of reach makes its line wider
//             than the limit, and the carry of each such byte runs up
//             through the line to its line feed, as those of its other
//             bytes and of its continuation bytes do.
// Out of reach of its own first byte a byte is out of reach of every first
// byte before it, since a byte that is not white lies at or past its own
// line's first byte: so the reach of every first byte at once tells each
// line's bytes by its own.
//
// The words are read a chunk at a time, the carries kept between chunks in
// SpanCarry, so that a line may cross words and chunks. The plain rule,
// tell_line_spans_plainly, judges the same lines one after another from
// their bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/blank.h"
#include "frame/separate_groups.h"

// The verdicts on the lines of a word, bit i for the line whose line feed is
// byte i: `filled` where it is not blank, `narrow` where it is filled and
// its span holds fewer than `within` bytes, `marked` where it holds a
// continuation byte.
struct SpanBits {
  std::uint64_t filled = 0, narrow = 0, marked = 0;
};

// What a line's span is measured against: `within` bytes, 1 or more, and
// whether it runs from the line's first byte; with the shifts that spread a
// first byte over the bytes of its reach within a word, where the reach is
// shorter than a word.
struct SpanRule {
  std::size_t within = 1;
  bool from_start = false;
  unsigned shifts[6] = {};  // each doubles what the spread covers, the last only as far as needed

  SpanRule(std::size_t within_bytes, bool spans_from_start)
      : within(within_bytes), from_start(spans_from_start) {
    const std::size_t reach = within - 1;
    int k = 0;
    for (std::size_t covered = 1; covered < reach && covered < 64; ++k) {
      shifts[k] = static_cast<unsigned>(std::min(covered, reach - covered));
      covered += shifts[k];
    }
  }
};

// The carries from one word to the next: where the block begins, the first
// line begins at bit 0 of its first word.
struct SpanCarry {
  std::uint64_t begins = 1;  // bit 0 of the next word begins a line
  unsigned char white = 0;   // the carry of a begin through white bytes goes on
  unsigned char filled = 0;  // the line under way holds a byte that is not white
  unsigned char wide = 0;    // it holds one out of reach
  unsigned char marked = 0;  // it holds a continuation byte
  std::int64_t first = -(std::int64_t{1} << 40);  // its first byte, from the next word's start
};

// a + b + carry, the carry out left in `carry`.
inline std::uint64_t add_with_carry(std::uint64_t a, std::uint64_t b, unsigned char& carry) {
  std::uint64_t sum;
  const bool over = __builtin_add_overflow(a, b, &sum);
  const bool over_carry = __builtin_add_overflow(sum, std::uint64_t{carry}, &sum);
  carry = static_cast<unsigned char>(over | over_carry);
  return sum;
}

// Bit e of `feeds` where the line that ends there holds a byte of `bytes`,
// none of them a line feed: the carry of each runs up through the line to
// its line feed, across words, and no further.
inline std::uint64_t lines_holding_across(std::uint64_t feeds, std::uint64_t bytes,
                                          unsigned char& carry) {
  return add_with_carry(~feeds, bytes, carry) & feeds;
}

// The verdicts on the lines that end in `words` words of bits, from the
// carries of the words before, which it leaves for the words after.
inline void tell_line_spans(const GroupBits* bits, std::size_t words, const SpanRule& rule,
                            SpanCarry& carry, SpanBits* told) {
  const std::size_t reach = rule.within - 1;
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint64_t feeds = bits[w].feeds;
    const std::uint64_t text = ~bits[w].white;  // white holds the line feeds
    const std::uint64_t begins = feeds << 1 | carry.begins;
    carry.begins = feeds >> 63;
    const std::uint64_t firsts =
        rule.from_start ? begins
                        : add_with_carry(bits[w].white & ~feeds, begins, carry.white) & text;
    // The reach of the first bytes in the word, and of the last one before.
    std::uint64_t reached;
    if (reach >= 64) {
      reached = firsts | (0 - firsts);
    } else {
      reached = reach == 0 ? 0 : firsts;
      for (unsigned shift : rule.shifts) reached |= reached << shift;
    }
    const std::int64_t ends = carry.first + static_cast<std::int64_t>(reach);
    reached |= ends >= 64 ? ~std::uint64_t{0} : ends <= 0 ? 0 : (std::uint64_t{1} << ends) - 1;
    carry.first = firsts != 0 ? 63 - __builtin_clzll(firsts) - 64 : carry.first - 64;
    const std::uint64_t filled = lines_holding_across(feeds, text, carry.filled);
    const std::uint64_t wide = lines_holding_across(feeds, text & ~reached, carry.wide);
    told[w].filled = filled;
    told[w].narrow = filled & ~wide;
    told[w].marked = lines_holding_across(feeds, bits[w].continuations, carry.marked);
  }
}

// The carries after the bytes [line, end) of a line that begins at `line`
// and holds no line feed there, for the words from `end` on: those the
// words before would leave, for a line begun where they were not read.
inline SpanCarry line_span_carry(const char* line, const char* end, const SpanRule& rule) {
  SpanCarry carry;
  carry.begins = line == end;
  std::size_t first = 0;
  bool found = false;
  for (const char* p = line; p < end; ++p) {
    const auto at = static_cast<std::size_t>(p - line);
    if (!is_white(*p)) {
      if (!found && !rule.from_start) first = at;
      found = true;
      carry.wide |= at - first >= rule.within - 1;
    }
    carry.marked |= static_cast<unsigned char>(*p) - 0x80u < 0x40u;
  }
  carry.filled = found;
  carry.white = !rule.from_start && !found && line < end;
  if ((found || rule.from_start) && line < end)
    carry.first = static_cast<std::int64_t>(first) - (end - line);
  return carry;
}

// The plain rule: each line of text[0, size) that ends there, one after the
// other, from its bytes, into the words of `told` for the words of text
// (size rounded up to 64 bytes). The first line begins at text.
inline void tell_line_spans_plainly(const char* text, std::size_t size, const SpanRule& rule,
                                    SpanBits* told) {
  std::memset(static_cast<void*>(told), 0, sizeof(SpanBits) * ((size + 63) / 64));
  std::size_t begin = 0;
  for (std::size_t lf = 0; lf < size; ++lf) {
    if (text[lf] != '\n') continue;
    std::size_t first = begin;
    while (first < lf && is_white(text[first])) ++first;
    std::size_t last = lf;
    while (last > first && is_white(text[last - 1])) --last;
    bool marked = false;
    for (std::size_t i = begin; i < lf; ++i)
      marked |= static_cast<unsigned char>(text[i]) - 0x80u < 0x40u;
    const bool filled = first < lf;
    const std::size_t span = last - (rule.from_start ? begin : first);
    const std::uint64_t bit = std::uint64_t{1} << lf % 64;
    if (filled) told[lf / 64].filled |= bit;
    if (filled && span < rule.within) told[lf / 64].narrow |= bit;
    if (marked) told[lf / 64].marked |= bit;
    begin = lf + 1;
  }
}
