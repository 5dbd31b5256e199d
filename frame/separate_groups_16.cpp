/*
 * Binds the shared group templates to Vectors16, giving one plain function for each job that a
 * caller can use without seeing a vector type. Each one forwards its arguments. Where no vector
 * step is used, the work falls to a plain helper that runs after the bits are found, or to a
 * lookup of one byte at a time.
 */
#include "frame/separate_groups_fast.h"
#include "frame/vectors_16.h"

void find_group_bits_16(const char* p, std::size_t groups, unsigned wants, GroupBits* bits) {
  find_group_bits_fast<Vectors16>(p, groups, wants, bits);
}

std::size_t write_with_breaks_16(char* to, const char* from, const char* end, const char* chunk,
                                 const std::uint64_t* breaks) {
  return write_with_breaks_fast<Vectors16>(
      to, from, end, chunk, breaks, [](char* out, const char* group, std::uint64_t marked) {
        // Only groups with a pair come here, as kEveryGroup is left false; with two breaks it
        // returns out + 68.
        return write_group_in_runs<Vectors16>(out, group, 0, 64, marked);
      });
}

void find_short_bits_16(const char* p, std::size_t groups, unsigned wants, GroupBits* bits,
                        std::uint64_t* filled) {
  find_group_bits_fast<Vectors16>(p, groups, wants, bits);
  // Works from bits alone, without p, so the call above must have stored them first.
  find_filled_plain(bits, groups, filled);
}

const char* find_lead_16(unsigned char byte, int count, const char* from, const char* stop,
                         LeadWindow& window) {
  // The window is filled only when a line is found; on a return of stop it is left as it was.
  return find_lead_of<Vectors16>(byte, count, from, stop, window);
}

std::size_t find_feeds_16(const char* p, std::size_t groups, std::size_t bytes,
                          std::uint16_t* feeds, bool& zero) {
  // With false the count needs no popcount: three line feeds in a group add 1 + 1 + 1.
  return find_feeds_fast<Vectors16, false>(p, groups, bytes, feeds, zero);
}

std::size_t copy_lines_16(char* to, const char* chunk, std::ptrdiff_t first,
                          const std::uint16_t* feeds, const bool* pairs, std::size_t count) {
  // Lines go in pieces of 96 bytes, so up to 95 bytes past the result are overwritten.
  return copy_lines_fast<Vectors16>(to, chunk, first, feeds, pairs, count);
}

std::size_t find_line_ends_16(const GroupBits* bits, std::size_t groups, LineEnd* ends) {
  // Two entries are stored for every group, even one without line feeds, so ends needs room for
  // two past the count returned.
  return find_line_ends_fast<Vectors16>(bits, groups, ends);
}

std::size_t write_line_pairs_16(char* to, const char* from, const char* chunk, const LineEnd* ends,
                                std::size_t feeds, const std::uint64_t* pairs) {
  // feeds must be at least 1, since the last run ends at ends[feeds - 1].
  return write_line_pairs_fast<Vectors16>(to, from, chunk, ends, feeds, pairs);
}

bool find_end_bits_16(const char* p, std::size_t groups, std::size_t bytes, GroupBits* bits) {
  // With 2 groups and 100 bytes, zeros in the second group count only in its first 36 bytes.
  return find_end_bits_fast<Vectors16>(p, groups, bytes, bits);
}

void find_head_bits_16(const char* p, std::size_t groups, unsigned wants,
                       const HeadClasses& classes, GroupBits* bits, std::uint64_t* heads) {
  find_group_bits_fast<Vectors16>(p, groups, wants, bits);
  find_heads_plain(p, groups, classes, heads);
}

namespace {

// SSE2 has no byte shuffle: the few text bytes of a group are looked up one
// by one.
template <bool kAfterWhite>
const char* find_head_by_texts(const HeadClasses& classes, const char* from, const char* stop) {
  return find_head_of<Vectors16, kAfterWhite>(from, stop,
                                              [&classes](const char* group, std::uint64_t texts) {
                                                return heads_of_texts(classes, group, texts);
                                              });
}

}  // namespace

const char* find_head_16(const HeadClasses& classes, bool after_white, const char* from,
                         const char* stop) {
  return after_white ? find_head_by_texts<true>(classes, from, stop)
                     : find_head_by_texts<false>(classes, from, stop);
}
