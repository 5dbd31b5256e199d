#include "frame/separate_groups_fast.h"
#include "frame/vectors_16.h"

void find_group_bits_16(const char* p, std::size_t groups, unsigned wants, GroupBits* bits) {
  find_group_bits_fast<Vectors16>(p, groups, wants, bits);
}

std::size_t write_with_breaks_16(char* to, const char* from, const char* end, const char* chunk,
                                 const std::uint64_t* breaks) {
  return write_with_breaks_fast<Vectors16>(
      to, from, end, chunk, breaks, [](char* out, const char* group, std::uint64_t marked) {
        return write_group_in_runs<Vectors16>(out, group, 0, 64, marked);
      });
}

void find_short_bits_16(const char* p, std::size_t groups, unsigned wants, GroupBits* bits,
                        std::uint64_t* filled) {
  find_group_bits_fast<Vectors16>(p, groups, wants, bits);
  find_filled_plain(bits, groups, filled);
}

const char* find_lead_16(unsigned char byte, int count, const char* from, const char* stop) {
  return find_lead_of<Vectors16>(byte, count, from, stop);
}

void find_head_bits_16(const char* p, std::size_t groups, unsigned wants,
                       const HeadClasses& classes, GroupBits* bits, std::uint64_t* heads) {
  find_group_bits_fast<Vectors16>(p, groups, wants, bits);
  find_heads_plain(p, groups, classes, heads);
}
