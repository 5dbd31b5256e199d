// Swapsy: every occurrence of a find string replaced by a replacement string.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/program.h"
#include "frame/run.h"
#include "frame/settings.h"
#include "frame/switches.h"
#include "swapsy/search.h"

// A pattern's storage: 255 bytes of text or 255 codes, each with room for
// its end.
inline constexpr std::size_t kPatternRoom = 256;
inline constexpr std::int16_t kEndOfCodes = -1;

enum class PatternKind : std::int16_t { kQuoted = 1, kCodes = 2 };

// A find or replacement pattern as given: a quoted string is its text at
// once, a code list becomes text after the walk (build_pattern_string).
struct Pattern {
  char text[kPatternRoom] = "";
  PatternKind kind = PatternKind::kCodes;
  std::int16_t codes[kPatternRoom] = {kEndOfCodes};
};

enum class PatternRole { kFind, kReplacement };

struct SwapsySettings {
  Settings frame;
  Pattern find;              // F
  Pattern replacement;       // R: an empty one deletes every occurrence
  bool ignore_case = false;  // I: a to z match A to Z
};

extern const Program kSwapsy;

std::array<Switch, 6> swapsy_switches(SwapsySettings& settings);

// Reads the value of -F or -R into its pattern, or ends the process with the
// refusal's screen, message and status; `quiet` tells whether a -Q came first.
void read_pattern_value(const Program& program, PatternRole role, const char* value, bool quiet,
                        Pattern& pattern);

// Refuses a run whose find pattern is absent or would be empty.
void check_find_pattern(const SwapsySettings& settings);

// The text of a code list: one byte per code, a code 0 adding none.
void build_pattern_string(Pattern& pattern);

// The echo lines of the two patterns and of the search's case rule.
void print_pattern_echo(const SwapsySettings& settings);

// A find string of at most this many bytes is found by comparing each of
// its bytes at 64 starts at once, with a replacement of at most 16 bytes.
inline constexpr std::size_t kShortFind = 3;

// What the line loop needs, prepared once from the settings.
struct Swap {
  Finder finder;
  char replacement[kPatternRoom];  // the whole storage, so that 16 bytes can always be read
  std::size_t r = 0;               // the replacement's length
  // For a short find string: byte k of a text matches when, or'ed with
  // masks[k], it equals targets[k] (the mask 0x20 takes both cases of a letter).
  bool short_find = false;
  unsigned char masks[kShortFind] = {}, targets[kShortFind] = {};
  // No two occurrences can overlap: no end of the find string is also its start.
  bool apart = false;
  // The search uses 32-byte vectors (AVX2): set where the machine has them.
  bool wide = false;
};

void prepare_swap(Swap& swap, const SwapsySettings& settings);

// Writes lines[0, n) with every occurrence replaced, as the line reader
// would deliver the lines in it, in pieces of at most `piece` bytes: an
// occurrence that straddles two pieces is none. The lines hold no zero byte;
// all but the last end with a line feed. Returns the number of occurrences.
std::int64_t replace_in_lines(const Swap& swap, const char* lines, std::size_t n, std::size_t piece,
                              OutStream& out);

// The `piece` of a text that is one piece already.
inline constexpr std::size_t kOnePiece = SIZE_MAX;

// Writes one piece of n bytes from the line reader with every occurrence in
// its text (the bytes before its first zero byte) replaced; the bytes after
// the text pass as they are. Returns the number of occurrences.
std::int64_t replace_all(const Swap& swap, const char* line, std::size_t n, OutStream& out);

// Swapsy's line loop over the whole input: runs of whole lines are searched
// where they lie in the input block, a line that crosses the end of the block
// or holds a zero byte goes through the line buffer. Returns the pattern total.
std::int64_t swap_lines(Run& run, const Swap& swap);

// "\n%ld patterns replaced.\n", unless quiet.
void print_summary(const SwapsySettings& settings, std::int64_t total);
