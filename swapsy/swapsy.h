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
#include "frame/vectors.h"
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

struct Swap;

// Writes text[0, done) of the lines in text[0, n) to the output, each
// line's occurrences that lie before its first zero byte and wholly in
// text[0, n) replaced, and returns their number: `done` ends up past the last
// occurrence, and no occurrence starts in [done, n - m]. Reads up to 128
// bytes past n, the slack of an input block.
using ReplaceInLines = std::int64_t (*)(const Swap& swap, const char* text, std::size_t n,
                                        OutStream& out, std::size_t& done);

// The search for a short find string, compiled for one vector width, length
// and case rule. `replace` writes the text with its occurrences replaced to
// the output; `overwrite`, for a replacement as long as the find string,
// writes it over the text. Each takes the groups of 64 starts that its reads
// leave within the text (`replace` those that leave at least 128 bytes after
// them), sets `done` to where the search goes on and returns the number of
// occurrences. The others are ReplaceInLines for a find string that cannot
// overlap itself, so that every occurrence is replaced, with no branch on
// where they lie: `pick` for a replacement as long, `shorten` for a shorter
// one, `cut[r]` for one that is the find string's last r bytes, and for a
// one-byte find string with 32-byte vectors `drop` for an empty replacement
// and `twice` for one of two bytes.
struct ShortFindPaths {
  std::int64_t (*replace)(const Swap& swap, const char* text, std::size_t n, OutStream& out,
                          std::size_t& done) = nullptr;
  std::int64_t (*overwrite)(const Swap& swap, char* text, std::size_t n,
                            std::size_t& done) = nullptr;
  ReplaceInLines pick = nullptr, shorten = nullptr, drop = nullptr, twice = nullptr;
  ReplaceInLines cut[kShortFind] = {};
};

// The paths for a find string of m bytes (1 to kShortFind) and its case rule,
// with 16-byte vectors (SSE2) or 32-byte ones (AVX2).
ShortFindPaths short_find_paths_16(std::size_t m, bool fold);
ShortFindPaths short_find_paths_32(std::size_t m, bool fold);

// What the line loop needs, prepared once from the settings.
struct Swap {
  Finder finder;
  char replacement[kPatternRoom];  // the whole storage, so that 16 bytes can always be read
  std::size_t r = 0;               // the replacement's length
  // Set for a find string of at most kShortFind bytes, with a replacement of
  // at most 16, on a machine with vectors.
  ShortFindPaths short_find;
  // The one of its ReplaceInLines paths that the strings allow, if any.
  ReplaceInLines in_lines = nullptr;
};

// Prepares the search once a run, with the vector paths of `width`: at most
// vector_width().
void prepare_swap(Swap& swap, const SwapsySettings& settings, VectorWidth width);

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
