// Colfill's expansion of a block's tabs: the plain rule and its fast
// variants, which must write the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/stream.h"

struct CountLine;

// The most spaces a tab becomes: the top of the range of -T.
inline constexpr int kMostSpaces = 200;

// Writes the bytes [p, stop) of an input block to `out`, every tab as
// `spaces` spaces, a run between tabs at a time by the library's copy and
// fill; with a count line, each tab is counted on it before its spaces go
// out. Returns the number of tabs.
std::int64_t expand_block_plain(const char* p, const char* stop, OutStream& out, std::size_t spaces,
                                CountLine* count_line);

// The same 64 bytes at a time with 16-byte and 32-byte vectors
// (expand_16.cpp, expand_32.cpp), where the build has the width: the tabs of
// a group as bits, each run of them as block stores of spaces, or on the
// 32-byte paths, for tabs of up to eight spaces, eight bytes a step through a
// byte shuffle. They read up to 64 bytes past `stop`, into the block's slack,
// and store past what they write within the output block's room.
void expand_block_16(const char* p, const char* stop, OutStream& out, std::size_t spaces);
void expand_block_32(const char* p, const char* stop, OutStream& out, std::size_t spaces);
