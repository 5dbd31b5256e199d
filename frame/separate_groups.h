// What the separation loops of separate_fast.h ask of the bytes, a chunk of
// 64-byte groups at a time: the groups' bits, and the copy of judged bytes
// with a CR LF pair before each marked one; and the next line that may pass
// a program's test as its first bytes tell. Each has its plain rule here and
// 16-byte and 32-byte variants (separate_groups_16.cpp and _32.cpp), picked
// once a run by separation_paths.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/blank.h"
#include "frame/vectors.h"

inline constexpr std::size_t kChunkGroups = 64;
inline constexpr std::size_t kChunkBytes = 64 * kChunkGroups;

// Of a group of 64 bytes, bit i for byte i: line feeds, and as asked for,
// white bytes and UTF-8 continuation bytes (0x80 to 0xBF); bits not asked
// for are 0.
struct GroupBits {
  std::uint64_t feeds = 0, white = 0, continuations = 0;
};

enum GroupWants : unsigned { kFeeds = 0, kWhite = 1, kContinuations = 2 };

// The bits of `groups` groups from p on, which may reach past the end of the
// input into the block's slack.
using FindGroupBits = void (*)(const char* p, std::size_t groups, unsigned wants, GroupBits* bits);

// Copies the bytes [from, end) to `to` with a CR LF pair before byte k of
// the chunk at `chunk` where bit k % 64 of pairs[k / 64] is set, and returns
// the bytes written. [from, end) lies in the chunk. The fast variants store
// up to 64 bytes past what they write, and read as far past `end`.
using WriteWithPairs = std::size_t (*)(char* to, const char* from, const char* end,
                                       const char* chunk, const std::uint64_t* pairs);

// The first bytes of the lines that may pass a program's test, when the
// program can tell: one to four `bytes`, and with `white` every white byte
// too. While no pair is pending, a line that cannot pass changes nothing,
// blank or not, so the loop passes over runs of such lines without judging
// them.
struct StartBytes {
  bool any = true;  // the first byte tells nothing
  bool white = false;
  int count = 0;
  unsigned char bytes[4] = {};
  // With one byte and not `white`: the line begins with so many of it, up
  // to 8.
  int repeat = 1;
};

inline bool may_start(const StartBytes& starts, char byte) {
  if (starts.white && is_white(byte)) return true;
  for (int k = 0; k < starts.count; ++k)
    if (byte == static_cast<char>(starts.bytes[k])) return true;
  return false;
}

// The same from the first bytes of the line at `line`, whose first byte may
// start one: its first `repeat` bytes, read as one word, reaching into the
// block's slack at most.
inline bool may_begin_past_first(const StartBytes& starts, const char* line) {
  if (starts.repeat <= 1) return true;
  std::uint64_t word;
  std::memcpy(&word, line, 8);
  const std::uint64_t wanted = 0x0101010101010101 * starts.bytes[0];
  const std::uint64_t all = ~std::uint64_t{0}, bits = 8 * static_cast<unsigned>(starts.repeat);
  std::uint64_t first = all;  // the word's bits of the first `repeat` bytes
  if (bits < 64)
    first = std::endian::native == std::endian::little ? ~(all << bits) : ~(all >> bits);
  return ((word ^ wanted) & first) == 0;
}

// Where the first line after a line feed in [from, stop) begins whose first
// bytes may begin one that passes, as may_start and may_begin_past_first
// tell; `stop` when there is none. The bytes past `stop` are the block's
// slack, which holds neither line feeds nor start bytes, and which the fast
// variants read into.
using FindStart = const char* (*)(const StartBytes& starts, const char* from, const char* stop);

// The first bytes of a string that a line may begin with to pass: `length`
// of them, four or the whole of a shorter string.
struct LineHead {
  unsigned char bytes[4];
  std::size_t length;
};

// Classes of bytes, a bit each, for the first four bytes of the lines that
// may pass: the classes of byte b as the line's byte k are
//   low[k][b % 16] & high[k][b / 16],
// looked up four bits at a time, so that vectors look up sixteen bytes at
// once.
struct HeadClasses {
  unsigned char low[4][16], high[4][16];
};

// Classes in which the two bytes of every pair of `pairs`, the 65,536-bit
// table of LineHints, share a class, and so do the four bytes of each line
// that begins with one of the `count` heads, any bytes past a shorter head;
// with no heads, any two bytes after a pair. Some other bytes share one too.
HeadClasses head_classes(const std::uint64_t* pairs, const LineHead* heads, std::size_t count);

// Of `groups` groups of 64 bytes from p on, bit i of bits[g] for byte i:
// set where its classes as a line's first byte and those of the next three
// bytes as its next three share one. Reads three bytes past the last group,
// in the block or its slack.
using FindHeadBits = void (*)(const char* p, std::size_t groups, const HeadClasses& classes,
                              std::uint64_t* bits);

struct SeparationPaths {
  FindGroupBits find_bits;
  WriteWithPairs write;
  FindStart find_start;
  FindHeadBits find_heads;
  // The loop of short lines tells blank lines with PEXT and PDEP (BMI2).
  bool deposit = false;
};

// The plain rules.
void find_group_bits_plain(const char* p, std::size_t groups, unsigned wants, GroupBits* bits);
std::size_t write_with_pairs_plain(char* to, const char* from, const char* end, const char* chunk,
                                   const std::uint64_t* pairs);
const char* find_start_plain(const StartBytes& starts, const char* from, const char* stop);
void find_head_bits_plain(const char* p, std::size_t groups, const HeadClasses& classes,
                          std::uint64_t* bits);

// The variants of each width, where the build has it; the 16-byte paths
// find pair bits by the plain rule, since SSE2 has no byte shuffle.
void find_group_bits_16(const char* p, std::size_t groups, unsigned wants, GroupBits* bits);
std::size_t write_with_pairs_16(char* to, const char* from, const char* end, const char* chunk,
                                const std::uint64_t* pairs);
const char* find_start_16(const StartBytes& starts, const char* from, const char* stop);
void find_group_bits_32(const char* p, std::size_t groups, unsigned wants, GroupBits* bits);
std::size_t write_with_pairs_32(char* to, const char* from, const char* end, const char* chunk,
                                const std::uint64_t* pairs);
const char* find_start_32(const StartBytes& starts, const char* from, const char* stop);
void find_head_bits_32(const char* p, std::size_t groups, const HeadClasses& classes,
                       std::uint64_t* bits);

// The paths of `width`, which the build and the processor must have; those
// of 32 bytes with `deposit` where the processor has fast BMI2.
SeparationPaths separation_paths(VectorWidth width);
