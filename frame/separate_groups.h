// What the separation loops of separate_lines.h ask of the bytes, a chunk of
// 64-byte groups at a time: the groups' bits, and the copy of judged bytes
// with a CR LF pair before each marked one; the next line that may pass
// a program's test as its first bytes tell; and the line feeds of longer
// lines with what a program's hints tell of them. Each has its plain rule here and
// 16-byte and 32-byte variants (separate_groups_16.cpp and _32.cpp), picked
// once a run by separation_paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/blank.h"
#include "frame/line_hints.h"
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

// Of each of `groups` groups' bits (feeds and white), for the loop of
// short lines: bit b - 1 set where the line that begins at bit b, after a
// line feed of the group other than its last, holds a byte that is not
// white before its line feed. Set only for the groups with line feeds.
void find_filled_plain(const GroupBits* bits, std::size_t groups, std::uint64_t* filled);

// FindGroupBits, with `wants` holding kWhite, and at once what
// find_filled_plain tells of those bits, into filled[g] for each group with
// line feeds, so that each group's bits are found and used while they are
// in registers.
using FindShortBits = void (*)(const char* p, std::size_t groups, unsigned wants, GroupBits* bits,
                               std::uint64_t* filled);

// A line feed of a chunk, for the loop of longer lines: its offset in the
// chunk, and the count of continuation bytes before it in the chunk.
struct LineEnd {
  std::uint16_t feed, continuations;
};

// The entries that FindLineEnds may store past a chunk's line feeds.
inline constexpr std::size_t kLineEndsRoom = 2;

// Of `groups` groups' bits (feeds and continuations), the line feeds in
// order, and past the last one an entry whose count is that of all the
// groups; returns the number of line feeds. `ends` has room for a line feed
// a byte and kLineEndsRoom entries more, which the fast variants may store
// whatever they like in.
using FindLineEnds = std::size_t (*)(const GroupBits* bits, std::size_t groups, LineEnd* ends);

// What the hints of the loop of longer lines tell of the lines of a chunk,
// bit i % 64 of word i / 64 for the line that ends at its line feed i: where
// a line is told, whether it is blank, and if not, whether it passes; the
// lines not told are left to the test, their other bits clear.
struct LineVerdicts {
  std::uint64_t blank[kChunkGroups], passes[kChunkGroups], untold[kChunkGroups];
};

// The facts of the hints that the verdicts take (LineHints): a line of text
// whose span holds fewer than `within` bytes passes, and with `fails_wider`
// one whose span holds as many or more that are no continuation byte fails;
// the span begins at the line's first byte with `from_start`.
struct SpanHints {
  std::size_t within;
  bool fails_wider, from_start;
};

// A line's white bytes that the verdicts count, at most: one with more is
// told to fail only with from_start.
inline constexpr std::size_t kLeadTold = 3;

// The verdicts on the lines that end at ends[0, feeds) of the chunk at
// `chunk`, as find_ends found them: the first line begins at chunk + first,
// which may lie before the chunk, and holds `before` continuation bytes
// before the chunk's start (wrapped: minus those). A line is told blank when
// it is a line feed or a CR LF alone, and told by its span and its count of
// continuation bytes when its last byte before them is not white and it
// begins with kLeadTold white bytes or fewer: the span then runs from its
// first byte that is not white, or its first byte with from_start, to that
// last byte. A line that begins with more, and ends so, is told to pass
// where its text less kLeadTold + 1 bytes, more than its span, would. The fast variants read
// ends[0, feeds) rounded up to 8 entries, and up to 3 bytes past each byte of a line that they
// read.
using JudgeLineEnds = void (*)(const char* chunk, const LineEnd* ends, std::size_t feeds,
                               std::ptrdiff_t first, std::size_t before, SpanHints hints,
                               LineVerdicts* verdicts);

// FindGroupBits asking for continuation bytes, for the loop of longer lines,
// and whether the `bytes` bytes from p on hold a zero byte, found from the
// same loads; the groups end before them or less than 64 bytes past them,
// in the block's slack.
using FindEndBits = bool (*)(const char* p, std::size_t groups, std::size_t bytes, GroupBits* bits);

// Copies the bytes [from, end) to `to` with a CR LF pair before byte k of
// the chunk at `chunk` where bit k % 64 of breaks[k / 64] is set, and returns
// the bytes written. [from, end) lies in the chunk. The fast variants store
// up to 64 bytes past what they write, and read as far past `end`.
using WriteWithBreaks = std::size_t (*)(char* to, const char* from, const char* end,
                                        const char* chunk, const std::uint64_t* breaks);

// Of `groups` groups of 64 bytes from p on, which may reach past the end of
// the input into the block's slack, the offsets from p of their line feeds,
// in order, into feeds[0] on; returns how many there are, and sets `zero`
// where the `bytes` bytes from p on hold a zero byte (the groups end before
// them or less than 64 bytes past them, in the slack). The fast variants
// find a group's line feeds, their offsets and its zero bytes from the same
// loads, and store two offsets for each group whatever it holds, so that
// groups of up to two lines, nearly all of those of longer lines, make no
// branch on their count: `feeds` has room for a line feed a byte and
// kLineEndsRoom more.
using FindFeeds = std::size_t (*)(const char* p, std::size_t groups, std::size_t bytes,
                                  std::uint16_t* feeds, bool& zero);

// Copies the `count` lines of the chunk at `chunk` that end at its line
// feeds feeds[0, count) to `to` one after another, the first from chunk +
// first, which may lie before the chunk, with a CR LF pair before line i
// where pairs[i], and returns the bytes written. The fast variants copy a
// line in pieces of 96 bytes, so that a line makes no branch on its length
// up to that, as nearly every line of prose: they read up to 95 bytes past
// each line and store as far past what they write, and 2 more.
using CopyLines = std::size_t (*)(char* to, const char* chunk, std::ptrdiff_t first,
                                  const std::uint16_t* feeds, const bool* pairs, std::size_t count);

// Copies the lines of a chunk that find_ends found to `to`, with a CR LF pair
// before line i where bit i % 64 of pairs[i / 64] is set, and returns the
// bytes written: line 0 begins at `from`, at the chunk's start or before it,
// and line i after it at ends[i - 1].feed + 1, up to the end of line
// feeds - 1. The fast variants copy 64 bytes a step: they read up to 63
// bytes past the end and store as far past what they write.
using WriteLinePairs = std::size_t (*)(char* to, const char* from, const char* chunk,
                                       const LineEnd* ends, std::size_t feeds,
                                       const std::uint64_t* pairs);

// The 64 bytes from a line on, which may reach into the block's slack: bit
// i of `feeds` for a line feed at byte i, and whether those before the
// block's end hold a zero byte.
struct LeadWindow {
  std::uint64_t feeds = 0;
  bool zero = false;
};

// Where the first line after a line feed in [from, stop) begins that
// begins with `count` (1 to 8) copies of `byte`, with `window` of the 64
// bytes from it on; `stop` when there is none. The bytes past `stop` are
// the block's slack, which holds neither line feeds nor such bytes, and
// which the fast variants read into.
using FindLead = const char* (*)(unsigned char byte, int count, const char* from, const char* stop,
                                 LeadWindow& window);

// Classes of bytes, a bit each, for the first four bytes of the lines that
// may pass: the classes of byte b as the line's byte k are
//   low[k][b % 16] & high[b / 16]
// for its first byte and low[k][b % 16] for the next three, looked up four
// bits at a time, so that vectors look up sixteen bytes at once. The later
// bytes go by their low four bits alone: a lookup less each, for a test
// that lets a few more lines through.
// With `ascii`, no line that may pass has a byte of 128 or above among its
// first four, and such a byte is in no class, which a byte shuffle looks up
// from the byte itself.
struct HeadClasses {
  unsigned char low[4][16], high[16];
  bool ascii;
};

// The classes of `byte` as a line's byte k, by the lookups above.
inline unsigned head_classes_of(const HeadClasses& classes, int k, unsigned char byte) {
  if (classes.ascii && byte >= 128) return 0;
  return classes.low[k][byte % 16] & (k == 0 ? classes.high[byte / 16] : 0xFFu);
}

// Classes in which the two bytes of every pair of `first_two`, the
// 65,536-bit table of LineHints, share a class, and so do the four bytes of each line
// that begins with one of the `count` heads, any bytes past a shorter head;
// with no heads, any two bytes after a pair. Some other bytes share one too.
HeadClasses head_classes(const std::uint64_t* first_two, const LineHead* heads, std::size_t count);

// Of `groups` groups of 64 bytes from p on, the bits of FindGroupBits as
// `wants` asks, and bit i of heads[g] for byte i: set where its classes as
// a line's first byte and those of the next three bytes as its next three
// share one. At once, so that each vector of bytes is loaded once for both.
// Reads three bytes past the last group, in the block or its slack.
using FindHeadBits = void (*)(const char* p, std::size_t groups, unsigned wants,
                              const HeadClasses& classes, GroupBits* bits, std::uint64_t* heads);

// Where the first line that begins in [from, stop) begins that may pass
// by its head: its text byte, its first byte or with `after_white` its first
// of 33 or above (a zero byte going with the white ones), lies before
// `stop`, is no line feed, and shares a class with the three bytes after it
// (head_classes_of); `stop` when there is none. `from` is a line's first
// byte. Reads up to 67 bytes past `stop`, into the block's slack of zero
// bytes.
using FindHead = const char* (*)(const HeadClasses& classes, bool after_white, const char* from,
                                 const char* stop);

struct SeparationPaths {
  FindGroupBits find_bits;
  WriteWithBreaks write;
  FindLead find_lead;
  FindHeadBits find_heads;
  FindShortBits find_short_bits;
  FindHead find_head;
  FindLineEnds find_ends;
  JudgeLineEnds judge_ends;
  FindEndBits find_end_bits;
  FindFeeds find_feeds;
  CopyLines copy_lines;
  WriteLinePairs write_pairs;
};

// The plain rules.
void find_group_bits_plain(const char* p, std::size_t groups, unsigned wants, GroupBits* bits);
std::size_t write_with_breaks_plain(char* to, const char* from, const char* end, const char* chunk,
                                    const std::uint64_t* breaks);
const char* find_lead_plain(unsigned char byte, int count, const char* from, const char* stop,
                            LeadWindow& window);
// A run between pairs at a time.
std::size_t write_line_pairs_plain(char* to, const char* from, const char* chunk,
                                   const LineEnd* ends, std::size_t feeds,
                                   const std::uint64_t* pairs);
// The heads' bits alone, and with the groups' bits.
void find_heads_plain(const char* p, std::size_t groups, const HeadClasses& classes,
                      std::uint64_t* heads);
void find_head_bits_plain(const char* p, std::size_t groups, unsigned wants,
                          const HeadClasses& classes, GroupBits* bits, std::uint64_t* heads);
// The bits, then looking ahead from every begin.
void find_short_bits_plain(const char* p, std::size_t groups, unsigned wants, GroupBits* bits,
                           std::uint64_t* filled);
const char* find_head_plain(const HeadClasses& classes, bool after_white, const char* from,
                            const char* stop);
// The bits, then a look for a zero byte.
bool find_end_bits_plain(const char* p, std::size_t groups, std::size_t bytes, GroupBits* bits);
// A byte at a time, then a look for a zero byte; a line at a time, each
// copied as it is.
std::size_t find_feeds_plain(const char* p, std::size_t groups, std::size_t bytes,
                             std::uint16_t* feeds, bool& zero);
std::size_t copy_lines_plain(char* to, const char* chunk, std::ptrdiff_t first,
                             const std::uint16_t* feeds, const bool* pairs, std::size_t count);
// A line feed at a time, and a line at a time.
std::size_t find_line_ends_plain(const GroupBits* bits, std::size_t groups, LineEnd* ends);
void judge_line_ends_plain(const char* chunk, const LineEnd* ends, std::size_t feeds,
                           std::ptrdiff_t first, std::size_t before, SpanHints hints,
                           LineVerdicts* verdicts);

// The variants of each width, where the build has it; the 16-byte paths
// find pair bits by the plain rule, since SSE2 has no byte shuffle, and
// judge line ends by it, since it has no gather.
void find_group_bits_16(const char* p, std::size_t groups, unsigned wants, GroupBits* bits);
std::size_t write_with_breaks_16(char* to, const char* from, const char* end, const char* chunk,
                                 const std::uint64_t* breaks);
const char* find_lead_16(unsigned char byte, int count, const char* from, const char* stop,
                         LeadWindow& window);
std::size_t find_line_ends_16(const GroupBits* bits, std::size_t groups, LineEnd* ends);
std::size_t write_line_pairs_16(char* to, const char* from, const char* chunk, const LineEnd* ends,
                                std::size_t feeds, const std::uint64_t* pairs);
bool find_end_bits_16(const char* p, std::size_t groups, std::size_t bytes, GroupBits* bits);
std::size_t find_feeds_16(const char* p, std::size_t groups, std::size_t bytes,
                          std::uint16_t* feeds, bool& zero);
std::size_t copy_lines_16(char* to, const char* chunk, std::ptrdiff_t first,
                          const std::uint16_t* feeds, const bool* pairs, std::size_t count);
void find_head_bits_16(const char* p, std::size_t groups, unsigned wants,
                       const HeadClasses& classes, GroupBits* bits, std::uint64_t* heads);
const char* find_head_16(const HeadClasses& classes, bool after_white, const char* from,
                         const char* stop);
void find_group_bits_32(const char* p, std::size_t groups, unsigned wants, GroupBits* bits);
std::size_t write_with_breaks_32(char* to, const char* from, const char* end, const char* chunk,
                                 const std::uint64_t* breaks);
const char* find_lead_32(unsigned char byte, int count, const char* from, const char* stop,
                         LeadWindow& window);
std::size_t find_line_ends_32(const GroupBits* bits, std::size_t groups, LineEnd* ends);
std::size_t write_line_pairs_32(char* to, const char* from, const char* chunk, const LineEnd* ends,
                                std::size_t feeds, const std::uint64_t* pairs);
bool find_end_bits_32(const char* p, std::size_t groups, std::size_t bytes, GroupBits* bits);
std::size_t find_feeds_32(const char* p, std::size_t groups, std::size_t bytes,
                          std::uint16_t* feeds, bool& zero);
std::size_t copy_lines_32(char* to, const char* chunk, std::ptrdiff_t first,
                          const std::uint16_t* feeds, const bool* pairs, std::size_t count);
// Eight lines a step, their bytes gathered.
void judge_line_ends_32(const char* chunk, const LineEnd* ends, std::size_t feeds,
                        std::ptrdiff_t first, std::size_t before, SpanHints hints,
                        LineVerdicts* verdicts);
void find_head_bits_32(const char* p, std::size_t groups, unsigned wants,
                       const HeadClasses& classes, GroupBits* bits, std::uint64_t* heads);
void find_short_bits_16(const char* p, std::size_t groups, unsigned wants, GroupBits* bits,
                        std::uint64_t* filled);
void find_short_bits_32(const char* p, std::size_t groups, unsigned wants, GroupBits* bits,
                        std::uint64_t* filled);
const char* find_head_32(const HeadClasses& classes, bool after_white, const char* from,
                         const char* stop);
// With PEXT and PDEP, for the processors that do them in hardware.
void find_short_bits_by_deposit(const char* p, std::size_t groups, unsigned wants, GroupBits* bits,
                                std::uint64_t* filled);

// The paths of `width`, which the build and the processor must have; those
// of 32 bytes find filled lines by deposit where the processor does PEXT and
// PDEP fast.
SeparationPaths separation_paths(VectorWidth width);
