// Swapsy: every occurrence of a find string replaced by a replacement string.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// Swapsy's rule, the plain way, over the bytes the input delivers (standard
// input's text mode already applied): each line, up to and including its
// line feed, searched whole from its start up to its first zero byte with
// find_first_plain; each occurrence replaced, and the search going on after
// it. Appends the output to `out` and returns the pattern total.
std::int64_t swap_plain(const SwapsySettings& settings, std::string_view input, std::string& out);

// Swapsy's line loop, the fast way. It searches a run of whole lines in the
// input block as one text, where it lies: a find string whose only line feed
// is its last byte cannot match across a line end, and one with a line feed
// before its end matches nowhere, so that the input is copied. A line that
// crosses the end of a block, or whose text ends at a zero byte, is searched
// part by part; this stays equal to swap_plain because an occurrence that a
// part does not hold whole begins in its last m - 1 bytes, which are carried
// and searched with the next part's first m - 1. Returns the pattern total.
std::int64_t swap_lines(Run& run, const Swap& swap);

// "\n%ld patterns replaced.\n", unless quiet.
void print_summary(const SwapsySettings& settings, std::int64_t total);
