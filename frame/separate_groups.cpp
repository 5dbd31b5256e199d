/*
 * Finds line feeds, white bytes and likely line heads in 64-byte groups, and copies lines with CR
 * LF pairs put in, a byte or a line at a time. The scans yield words with bit i for byte i, or
 * 16-bit offsets from the chunk's start. Longer lines go in a fixed order: group bits with
 * continuations, then find_line_ends_plain, then judge_line_ends_plain, and the copy takes the
 * marks chosen from those. The head searches need the tables that head_classes builds first.
 * Nothing is kept between calls, since results lie in the caller's arrays, and separation_paths
 * hands out one set of functions for a vector width.
 */
#include "frame/separate_groups.h"

#include <algorithm>
#include <cstring>

#include "frame/blank.h"

void find_group_bits_plain(const char* p, std::size_t groups, unsigned wants, GroupBits* bits) {
  for (std::size_t g = 0; g < groups; ++g, p += 64) {
    GroupBits group;
    for (int i = 0; i < 64; ++i) {
      const auto byte = static_cast<unsigned char>(p[i]);
      group.feeds |= std::uint64_t{byte == '\n'} << i;
      if ((wants & kWhite) != 0) group.white |= std::uint64_t{is_white(p[i])} << i;
      // A UTF-8 continuation byte has 10 as its top two bits, so the mask keeps those two and
      // drops the six of payload.
      if ((wants & kContinuations) != 0)
        group.continuations |= std::uint64_t{(byte & 0xC0) == 0x80} << i;
    }
    bits[g] = group;
  }
}

// Output can reach three times the input, when each byte has a mark before it.
std::size_t write_with_breaks_plain(char* to, const char* from, const char* end, const char* chunk,
                                    const std::uint64_t* breaks) {
  const char* const start = to;
  for (const char* p = from; p < end; ++p) {
    // Marks count from the chunk's start and not from `from`, so one array of breaks serves
    // several ranges of the same chunk.
    const auto k = static_cast<std::size_t>(p - chunk);
    if ((breaks[k / 64] >> k % 64 & 1) != 0) {
      *to++ = '\r';
      *to++ = '\n';
    }
    *to++ = *p;
  }
  return static_cast<std::size_t>(to - start);
}

std::size_t write_line_pairs_plain(char* to, const char* from, const char* chunk,
                                   const LineEnd* ends, std::size_t feeds,
                                   const std::uint64_t* pairs) {
  char* const start = to;
  for (std::size_t i = 0; i < feeds; ++i) {
    if ((pairs[i / 64] >> i % 64 & 1) != 0) {
      *to++ = '\r';
      *to++ = '\n';
    }
    // The end lies one past the line feed, so the line takes its feed along and the next line
    // begins right there. Bytes after the last feed are not copied.
    const char* const end = chunk + ends[i].feed + 1;
    std::memcpy(to, from, static_cast<std::size_t>(end - from));
    to += end - from;
    from = end;
  }
  return static_cast<std::size_t>(to - start);
}

// Tests only lines that follow a line feed at `from` or later: a line beginning at `from` itself
// is not seen unless the search starts from the feed before it.
const char* find_lead_plain(unsigned char byte, int count, const char* from, const char* stop,
                            LeadWindow& window) {
  for (const char* p = from; p < stop; ++p) {
    if (*p != '\n') continue;
    // The bytes compared may lie past `stop`; the slack holds no such byte, so the count ends
    // there.
    int k = 0;
    while (k < count && static_cast<unsigned char>(p[1 + k]) == byte) ++k;
    if (k < count) continue;
    const char* const line = p + 1;
    window = {};
    for (int i = 0; i < 64; ++i) {
      window.feeds |= std::uint64_t{line[i] == '\n'} << i;
      // Zero bytes count only before `stop`, as those of the slack are no input.
      window.zero |= line + i < stop && line[i] == '\0';
    }
    return line;
  }
  return stop;
}

HeadClasses head_classes(const std::uint64_t* first_two, const LineHead* heads, std::size_t count) {
  // Word 4 * c + k of the table holds the pairs of the second byte c and
  // the first bytes 64 * k to 64 * k + 63.
  std::uint64_t firsts[4] = {};
  // Folds the table over all second bytes, which leaves one bit for each first byte that begins
  // some pair.
  for (unsigned word = 0; word < 1024; ++word) firsts[word % 4] |= first_two[word];
  // The first bytes of pairs take the eight classes in turn.
  unsigned char first_class[256] = {};
  // From the ninth first byte on, classes are shared, which lets extra pairs through but never
  // loses one. Byte 60 sets its class in low[0][12] and high[3], and both must hold it for a
  // match.
  unsigned next = 0;
  HeadClasses classes{};
  for (unsigned first = 0; first < 256; ++first) {
    if ((firsts[first / 64] >> first % 64 & 1) == 0) continue;
    first_class[first] = static_cast<unsigned char>(1u << next++ % 8);
    classes.low[0][first % 16] |= first_class[first];
    classes.high[first / 16] |= first_class[first];
  }
  for (unsigned word = 0; word < 1024; ++word) {
    // Each round takes the lowest set bit and clears it. Word 260 with bit 60 is the pair of first
    // byte 60 and second byte 65, so low[1][1] gets the class of 60.
    for (std::uint64_t bits = first_two[word]; bits != 0; bits &= bits - 1) {
      const unsigned first = 64 * (word % 4) + static_cast<unsigned>(__builtin_ctzll(bits));
      const unsigned second = word / 4;
      classes.low[1][second % 16] |= first_class[first];
    }
  }
  for (std::size_t k = 2; k < 4; ++k) {
    for (std::size_t h = 0; h < count; ++h) {
      // This is 0 for a head whose first byte begins no pair in the table; such a head then adds
      // nothing.
      const unsigned char at = first_class[heads[h].bytes[0]];
      if (heads[h].length > k) {
        classes.low[k][heads[h].bytes[k] % 16] |= at;
      } else {
        // The head is too short to say anything of this byte, so any value must keep its class. A
        // head of 3 bytes sets one nibble for k = 2 and all sixteen for k = 3.
        for (int nibble = 0; nibble < 16; ++nibble) classes.low[k][nibble] |= at;
      }
    }
    // Without heads, the third and fourth bytes must rule out nothing, or the AND over four bytes
    // would reject every pair.
    if (count == 0) std::memset(classes.low[k], 0xFF, 16);
  }
  // The pairs' bytes are below 128 where no word of a second byte of 128 or
  // above, and no bit of a first byte of 128 or above, is set; the heads'
  // third and fourth bytes where each head has them.
  bool ascii = count > 0 && firsts[2] == 0 && firsts[3] == 0;
  for (unsigned word = 4 * 128; word < 1024 && ascii; ++word) ascii = first_two[word] == 0;
  // A head shorter than 4 bytes clears `ascii`, because a byte of 128 or above may follow it and
  // must not be turned away by head_classes_of.
  for (std::size_t h = 0; h < count; ++h)
    ascii = ascii && heads[h].length >= 4 && heads[h].bytes[2] < 128 && heads[h].bytes[3] < 128;
  classes.ascii = ascii;
  return classes;
}

// Tests every byte as though a line began there; a set bit means something only where one does. A
// class must survive the AND of all four lookups.
void find_heads_plain(const char* p, std::size_t groups, const HeadClasses& classes,
                      std::uint64_t* heads) {
  for (std::size_t g = 0; g < groups; ++g, p += 64) {
    std::uint64_t group = 0;
    for (int i = 0; i < 64; ++i) {
      unsigned shared = 0xFF;
      for (int k = 0; k < 4; ++k)
        shared &= head_classes_of(classes, k, static_cast<unsigned char>(p[i + k]));
      group |= std::uint64_t{shared != 0} << i;
    }
    heads[g] = group;
  }
}

void find_head_bits_plain(const char* p, std::size_t groups, unsigned wants,
                          const HeadClasses& classes, GroupBits* bits, std::uint64_t* heads) {
  find_group_bits_plain(p, groups, wants, bits);
  find_heads_plain(p, groups, classes, heads);
}

// Returns the line's first byte and not its text byte, even when white bytes were skipped. The
// skip stops at a line feed so that a blank line is passed over and not joined to the next one.
const char* find_head_plain(const HeadClasses& classes, bool after_white, const char* from,
                            const char* stop) {
  for (const char* begin = from; begin < stop;) {
    const char* text = begin;
    if (after_white)
      while (text < stop && *text != '\n' && static_cast<unsigned char>(*text) <= 32) ++text;
    if (text >= stop) break;
    if (*text != '\n') {
      unsigned shared = 0xFF;
      for (int k = 0; k < 4; ++k)
        shared &= head_classes_of(classes, k, static_cast<unsigned char>(text[k]));
      if (shared != 0) return begin;
    }
    // Searching from `text` is enough, since the bytes skipped held no feed; on a blank line it
    // finds the feed at `text` at once.
    const void* lf = std::memchr(text, '\n', static_cast<std::size_t>(stop - text));
    if (lf == nullptr) break;
    begin = static_cast<const char*>(lf) + 1;
  }
  return stop;
}

namespace {

// Bit i set where byte i is one of `text`, or one of `through` followed by
// more of them up to one of `text`, within the word: each doubling step
// looks twice as far.
std::uint64_t text_ahead(std::uint64_t through, std::uint64_t text) {
  // Six steps, 1 to 32, reach 63 bits ahead. With through 0011 and text 0100, step 1 gives text
  // 0110 and through 0001, and step 2 gives 0111.
  for (int step = 1; step < 64; step *= 2) {
    text |= through & text >> step;
    through &= through >> step;
  }
  return text;
}

}  // namespace

void find_filled_plain(const GroupBits* bits, std::size_t groups, std::uint64_t* filled) {
  for (std::size_t g = 0; g < groups; ++g) {
    const std::uint64_t feeds = bits[g].feeds, white = bits[g].white;
    // filled[g] is left as it was, and __builtin_clzll is undefined for 0.
    if (feeds == 0) continue;
    // Dropping the last feed leaves out the line that runs on past the group, and keeps the shift
    // from losing a bit 63.
    const std::uint64_t begins = (feeds & ~(std::uint64_t{1} << (63 - __builtin_clzll(feeds))))
                                 << 1;
    // Feeds are taken out of the white run so that the look ahead cannot cross into the next line.
    // For "a\n \nb\n" the begins are bits 2 and 4; only 4 meets text, so bit 3, the feed before
    // it, is set.
    filled[g] = (begins & text_ahead(white & ~feeds, ~white)) >> 1;
  }
}

void find_short_bits_plain(const char* p, std::size_t groups, unsigned wants, GroupBits* bits,
                           std::uint64_t* filled) {
  // `wants` must hold kWhite: with white bits of 0, each line begun after a feed would count as
  // filled, even an empty one.
  find_group_bits_plain(p, groups, wants, bits);
  find_filled_plain(bits, groups, filled);
}

bool find_end_bits_plain(const char* p, std::size_t groups, std::size_t bytes, GroupBits* bits) {
  find_group_bits_plain(p, groups, kContinuations, bits);
  // The groups may run past the input into the slack, whose zero bytes must not count, hence the
  // smaller of the two lengths.
  return std::memchr(p, '\0', std::min(bytes, 64 * groups)) != nullptr;
}

std::size_t find_feeds_plain(const char* p, std::size_t groups, std::size_t bytes,
                             std::uint16_t* feeds, bool& zero) {
  std::size_t n = 0;
  // Offsets are kept in 16 bits, which hold them up to 1024 groups; a chunk has 64.
  for (std::size_t i = 0; i < 64 * groups; ++i)
    if (p[i] == '\n') feeds[n++] = static_cast<std::uint16_t>(i);
  zero = std::memchr(p, '\0', std::min(bytes, 64 * groups)) != nullptr;
  return n;
}

std::size_t copy_lines_plain(char* to, const char* chunk, std::ptrdiff_t first,
                             const std::uint16_t* feeds, const bool* pairs, std::size_t count) {
  char* out = to;
  // `first` may be negative, for a line begun before this chunk; the bytes there must still be in
  // memory just ahead of it.
  const char* line = chunk + first;
  for (std::size_t i = 0; i < count; ++i) {
    if (pairs[i]) {
      std::memcpy(out, "\r\n", 2);
      out += 2;
    }
    const char* const end = chunk + feeds[i] + 1;
    std::memcpy(out, line, static_cast<std::size_t>(end - line));
    out += end - line;
    line = end;
  }
  return static_cast<std::size_t>(out - to);
}

std::size_t find_line_ends_plain(const GroupBits* bits, std::size_t groups, LineEnd* ends) {
  // `before` runs on over the groups and is not reset at a line, so a line's own count is the
  // difference of two entries.
  std::size_t n = 0, before = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    for (int i = 0; i < 64; ++i) {
      if ((bits[g].feeds >> i & 1) != 0)
        ends[n++] = {static_cast<std::uint16_t>(64 * g + i), static_cast<std::uint16_t>(before)};
      before += bits[g].continuations >> i & 1;
    }
  }
  // Only the count of this closing entry is set, not its feed.
  ends[n].continuations = static_cast<std::uint16_t>(before);
  return n;
}

void judge_line_ends_plain(const char* chunk, const LineEnd* ends, std::size_t feeds,
                           std::ptrdiff_t first, std::size_t before, SpanHints hints,
                           LineVerdicts* verdicts) {
  const std::size_t words = (feeds + 63) / 64;
  for (std::size_t w = 0; w < words; ++w)
    verdicts->blank[w] = verdicts->passes[w] = verdicts->untold[w] = 0;
  const char* line = chunk + first;
  for (std::size_t i = 0; i < feeds; ++i) {
    const char* const lf = chunk + ends[i].feed;
    const auto bytes = static_cast<std::size_t>(lf - line);  // before the line feed
    // Unsigned wrapping is meant: with 5 continuation bytes of the line before the chunk, `before`
    // comes in as minus 5, and a first entry of 2 gives 7.
    const std::size_t count = ends[i].continuations - before;
    before = ends[i].continuations;
    const bool cr = bytes > 0 && lf[-1] == '\r';
    const std::size_t text = bytes - cr;
    // With more than kLeadTold white bytes first, the span is at most the
    // line's text less kLeadTold + 1 bytes, which may tell that it passes.
    std::size_t lead = 0;
    while (lead <= kLeadTold && is_white(line[lead])) ++lead;
    const std::size_t span = text - (hints.from_start ? 0 : lead);
    const bool ends_with_text = text > 0 && !is_white(line[text - 1]);
    // With four white bytes counted there may be more, so `span` is an upper bound: good enough to
    // pass a line, not to fail it.
    const bool exact = hints.from_start || lead <= kLeadTold;
    const std::uint64_t bit = std::uint64_t{1} << i % 64;
    if (text == 0)
      verdicts->blank[i / 64] |= bit;
    else if (ends_with_text && span < hints.within)
      verdicts->passes[i / 64] |= bit;
    else if (!(ends_with_text && exact && hints.fails_wider && span - count >= hints.within))
      verdicts->untold[i / 64] |= bit;
    line = lf + 1;
  }
}

// The initializers go by position and must keep the order of SeparationPaths. `if constexpr` drops
// the names of variants that the build lacks, so they need no definition to link, and a width not
// matched gets the plain rules.
SeparationPaths separation_paths(VectorWidth width) {
  if constexpr (kBuiltVectors >= VectorWidth::k32)
    if (width == VectorWidth::k32)
      return {find_group_bits_32,
              write_with_breaks_32,
              find_lead_32,
              find_head_bits_32,
              has_fast_bit_deposit() ? find_short_bits_by_deposit : find_short_bits_32,
              find_head_32,
              find_line_ends_32,
              judge_line_ends_32,
              find_end_bits_32,
              find_feeds_32,
              copy_lines_32,
              write_line_pairs_32};
  if constexpr (kBuiltVectors >= VectorWidth::k16)
    if (width == VectorWidth::k16)
      return {find_group_bits_16, write_with_breaks_16, find_lead_16,      find_head_bits_16,
              find_short_bits_16, find_head_16,         find_line_ends_16, judge_line_ends_plain,
              find_end_bits_16,   find_feeds_16,        copy_lines_16,     write_line_pairs_16};
  return {find_group_bits_plain, write_with_breaks_plain, find_lead_plain,
          find_head_bits_plain,  find_short_bits_plain,   find_head_plain,
          find_line_ends_plain,  judge_line_ends_plain,   find_end_bits_plain,
          find_feeds_plain,      copy_lines_plain,        write_line_pairs_plain};
}
