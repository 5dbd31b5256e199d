// What the separation loops of separate_fast.h ask of the bytes, a chunk of
// 64-byte groups at a time: the groups' bits, and the copy of judged bytes
// with a CR LF pair before each marked one. Each has its plain rule here and
// 16-byte and 32-byte variants (separate_groups_16.cpp and _32.cpp), picked
// once a run by separation_paths.
#pragma once

#include <cstddef>
#include <cstdint>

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

struct SeparationPaths {
  FindGroupBits find_bits;
  WriteWithPairs write;
};

// The plain rules.
void find_group_bits_plain(const char* p, std::size_t groups, unsigned wants, GroupBits* bits);
std::size_t write_with_pairs_plain(char* to, const char* from, const char* end, const char* chunk,
                                   const std::uint64_t* pairs);

// The variants of each width, where the build has it.
void find_group_bits_16(const char* p, std::size_t groups, unsigned wants, GroupBits* bits);
std::size_t write_with_pairs_16(char* to, const char* from, const char* end, const char* chunk,
                                const std::uint64_t* pairs);
void find_group_bits_32(const char* p, std::size_t groups, unsigned wants, GroupBits* bits);
std::size_t write_with_pairs_32(char* to, const char* from, const char* end, const char* chunk,
                                const std::uint64_t* pairs);

// The paths of `width`, which the build and the processor must have.
SeparationPaths separation_paths(VectorWidth width);
