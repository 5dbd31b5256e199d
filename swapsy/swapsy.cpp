#include "swapsy/swapsy.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "frame/blank.h"
#include "frame/fail.h"
#include "frame/line.h"
#include "frame/platform.h"
#include "frame/usage.h"
#include "frame/vectors.h"

namespace {

constexpr int kLowestCode = 0;
constexpr int kHighestCode = 255;
constexpr int kMostCodes = static_cast<int>(kPatternRoom) - 1;
constexpr int kLongestQuoted = static_cast<int>(kPatternRoom) - 1;

constexpr UsageLine kUsage[] = {
    {"Usage:  SWAPSY [infile] -Fx [-Ry] [-I] [-P] [outfile]\n"},
    {"   where x is the string to search for. This string may be specified\n"},
    {"           as an ASCII string in single quotes (') or a list of decimal\n"},
    {"           which represent the ASCII characters in the code chart separated\n"},
    {"           by commas.\n"},
    {"         y is the string which will replace string x above. The same formats\n"},
    {"           for string formats as above are allowed. If no \"replace\" string is\n"},
    {"           given then the found string is deleted.\n"},
    {"   -I indicates a case insensitive search for the given string.\n"},
    {"   -P indicates that piping of input and output is allowed.\n"},
    {"\n"},
};

void read_find_value(const Program& program, const char* value, bool quiet, void* target) {
  read_pattern_value(program, PatternRole::kFind, value, quiet, *static_cast<Pattern*>(target));
}

void read_replacement_value(const Program& program, const char* value, bool quiet, void* target) {
  read_pattern_value(program, PatternRole::kReplacement, value, quiet,
                     *static_cast<Pattern*>(target));
}

void usage_unless_quiet(const Program& program, bool quiet) {
  if (!quiet) print_usage(program);
}

// The value with its quotes is stored first, so it must fit the storage.
void read_quoted(const Program& program, const char* value, bool quiet, Pattern& pattern) {
  std::size_t length = std::strlen(value);
  if (length > static_cast<std::size_t>(kLongestQuoted))
    fail_say(quiet, kFailed,
             "\nERROR: A string in single quotes may be at most %d characters long, quotes "
             "included.\n",
             kLongestQuoted);
  std::memcpy(pattern.text, value, length + 1);
  if (pattern.text[length - 1] != '\'') {
    usage_unless_quiet(program, quiet);
    fail_say(quiet, kFailed, "\nERROR: String must be in single quotes ('): %s\n", pattern.text);
  }
  // The closing quote goes, then the opening one; a lone quote is both.
  pattern.text[length - 1] = '\0';
  if (length >= 2) std::memmove(pattern.text, pattern.text + 1, length - 1);
  pattern.kind = PatternKind::kQuoted;
}

// Each token is tested in full before the next is looked at, so the first bad
// token decides the message.
void read_codes(const Program& program, PatternRole role, const char* value, bool quiet,
                Pattern& pattern) {
  int count = 0;
  for (const char* p = value; *p != '\0';) {
    if (*p == ',') {
      ++p;
      continue;
    }
    const char* token = p;
    std::size_t length = std::strcspn(p, ",");
    p += length;

    int code = 0;
    for (const char* digit = token; digit != p; ++digit) {
      if (*digit < '0' || *digit > '9') {
        usage_unless_quiet(program, quiet);
        fail_say(quiet, kFailed, "Must be decimal value if no single quotes: %.*s\n",
                 static_cast<int>(length), token);
      }
      // Anything past the highest code stays past it, however many digits follow.
      code = code * 10 + (*digit - '0');
      if (code > kHighestCode) code = kHighestCode + 1;
    }
    if (code > kHighestCode) {
      if (role == PatternRole::kFind)
        fail_say(quiet, kFailed, "\nERROR: The code chart range is %d - %d\n", kLowestCode,
                 kHighestCode);
      usage_unless_quiet(program, quiet);
      fail_say(quiet, kFailed, "The code chart range is %d - %d\n", kLowestCode, kHighestCode);
    }
    if (count == kMostCodes)
      fail_say(quiet, kFailed, "\nERROR: A list of decimal values may hold at most %d values.\n",
               kMostCodes);
    pattern.codes[count++] = static_cast<std::int16_t>(code);
  }
  if (count == 0) pattern.codes[count++] = 0;
  pattern.codes[count] = kEndOfCodes;
  pattern.kind = PatternKind::kCodes;
}

void print_one_echo(const Pattern& pattern, const char* string_format, const char* codes_text) {
  if (pattern.kind == PatternKind::kQuoted) {
    std::printf(string_format, pattern.text);
    return;
  }
  std::fputs(codes_text, stdout);
  for (const std::int16_t* code = pattern.codes; *code != kEndOfCodes; ++code)
    std::printf("%d ", *code);
  std::fputs("\n", stdout);
}

}  // namespace

const Program kSwapsy{
    .banner = "\nSwapsy v1.0\n\n",
    .extension = ".swz",
    .usage = kUsage,
    .status = {.out_of_range = kBadArguments,
               .bad_letter = kFailed,
               .third_name = kFailed,
               .no_input_name = kFailed,
               .no_output_name_memory = kFailed,
               .input_fails = kNoInput,
               .output_fails = kNoOutput},
    .line_buffers = 1,
};

std::array<Switch, 6> swapsy_switches(SwapsySettings& settings) {
  return {
      number_switch('b', settings.frame.buffer_size, kBufferSize),
      handler_switch('f', read_find_value, &settings.find),
      flag_switch('i', settings.ignore_case),
      flag_switch('p', settings.frame.pipe),
      flag_switch('q', settings.frame.quiet),
      handler_switch('r', read_replacement_value, &settings.replacement),
  };
}

void read_pattern_value(const Program& program, PatternRole role, const char* value, bool quiet,
                        Pattern& pattern) {
  if (role == PatternRole::kFind && is_blank(value)) {
    usage_unless_quiet(program, quiet);
    fail_say(quiet, kFailed, "ERROR: You must specify a string to find.\n");
  }
  if (value[0] == '\'')
    read_quoted(program, value, quiet, pattern);
  else
    read_codes(program, role, value, quiet, pattern);
}

void check_find_pattern(const SwapsySettings& settings) {
  const Pattern& find = settings.find;
  bool empty = true;
  if (find.kind == PatternKind::kQuoted) {
    empty = is_blank(find.text);
  } else {
    // A code list is not judged blank: -F32 finds a space.
    for (const std::int16_t* code = find.codes; *code != kEndOfCodes; ++code)
      if (*code != 0) empty = false;
  }
  if (!empty) return;
  bool quiet = settings.frame.quiet;
  usage_unless_quiet(kSwapsy, quiet);
  fail_say(quiet, kFailed, "ERROR: You must specify a string to find.\n");
}

void build_pattern_string(Pattern& pattern) {
  if (pattern.kind != PatternKind::kCodes) return;
  std::size_t length = 0;
  for (const std::int16_t* code = pattern.codes; *code != kEndOfCodes; ++code)
    if (*code != 0) pattern.text[length++] = static_cast<char>(*code);
  pattern.text[length] = '\0';
}

void print_pattern_echo(const SwapsySettings& settings) {
  print_one_echo(settings.find, "String to find: %s\n", "Decimal values of characters to find: ");
  print_one_echo(settings.replacement, "String to replace with: %s\n",
                 "Decimal values of characters to replace with: ");
  std::fputs(settings.ignore_case ? "Search is not case sensitive (A equals a).\n"
                                  : "Search is case sensitive (A is different than a).\n",
             stdout);
}

void prepare_swap(Swap& swap, const SwapsySettings& settings) {
  const Finder& finder = swap.finder;
  prepare_finder(swap.finder, settings.find.text, settings.ignore_case);
  std::memcpy(swap.replacement, settings.replacement.text, kPatternRoom);
  swap.r = std::strlen(swap.replacement);
  swap.short_find = finder.m <= kShortFind && swap.r <= 16 && !finder.inner_line_feed;
  swap.wide = has_wide_vectors();
  for (std::size_t k = 0; k < finder.m && k < kShortFind; ++k) {
    unsigned char byte = finder.pattern[k];
    bool both_cases = settings.ignore_case && byte >= 'A' && byte <= 'Z';
    swap.masks[k] = both_cases ? 0x20 : 0;
    swap.targets[k] = static_cast<unsigned char>(byte | swap.masks[k]);
  }
  swap.apart = true;
  for (std::size_t shift = 1; shift < finder.m; ++shift)
    if (std::memcmp(finder.pattern, finder.pattern + shift, finder.m - shift) == 0)
      swap.apart = false;
}

namespace {

#if defined(__SSE2__)
constexpr std::size_t kGroup = 64;

// The most a group can write: 64 occurrences of one byte, each replaced by 16
// bytes, and the 64 bytes that a copy may store past its end.
constexpr std::size_t kGroupRoom = kGroup * 16 + kGroup;

// Where the overwriting search writes a replacement that has no occurrence.
char slot_aside[kShortFind];

namespace narrow {
#define SWAPSY_TARGET
#include "swapsy/short_find.inc"
#undef SWAPSY_TARGET
}  // namespace narrow

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SWAPSY_HAS_WIDE 1
namespace wide {
#define SWAPSY_WIDE_VECTORS
#define SWAPSY_TARGET __attribute__((target("avx2")))
#include "swapsy/short_find.inc"
#undef SWAPSY_TARGET
#undef SWAPSY_WIDE_VECTORS
}  // namespace wide
#else
namespace wide = narrow;
#endif

// Calls `Replace<kM, kFold>::run(...)` for the find string's length and case
// rule.
template <template <std::size_t, bool> class Replace, class... Args>
std::int64_t for_short_find(const Swap& swap, Args&&... args) {
  static_assert(kShortFind == 3);
  bool fold = swap.finder.fold[static_cast<unsigned char>('a')] == 'A';
  switch (swap.finder.m * 2 + fold) {
    case 2:
      return Replace<1, false>::run(swap, args...);
    case 3:
      return Replace<1, true>::run(swap, args...);
    case 4:
      return Replace<2, false>::run(swap, args...);
    case 5:
      return Replace<2, true>::run(swap, args...);
    case 6:
      return Replace<3, false>::run(swap, args...);
    default:
      return Replace<3, true>::run(swap, args...);
  }
}

// The same in the copy for the vectors the run uses.
template <template <std::size_t, bool> class Narrow, template <std::size_t, bool> class Wide,
          class... Args>
std::int64_t for_short_find_in_copy(const Swap& swap, Args&&... args) {
#if SWAPSY_HAS_WIDE
  if (swap.wide) return for_short_find<Wide>(swap, args...);
#endif
  return for_short_find<Narrow>(swap, args...);
}
#endif

}  // namespace

std::int64_t replace_in_lines(const Swap& swap, const char* lines, std::size_t n, std::size_t piece,
                              OutStream& out) {
  const Finder& finder = swap.finder;
  if (finder.inner_line_feed) {
    put_bytes(out, lines, n);
    return 0;
  }
  const std::size_t r = swap.r;
  std::int64_t count = 0;
  std::size_t done = 0;
#if defined(__SSE2__)
  if (swap.short_find && !has_long_line(lines, lines + n, piece))
    count =
        for_short_find_in_copy<narrow::ReplaceShort, wide::ReplaceShort>(swap, lines, n, out, done);
#endif
  // The start of the line that holds the last occurrence looked at, or a
  // start before it: no line feed lies in [line_start, scanned).
  std::size_t line_start = 0, scanned = 0;
  for_each_occurrence(finder, lines, n, done, [&](std::size_t s) {
    std::size_t end = s + finder.m;
    if (end - line_start > piece) {
      // Past the first piece of its line, an occurrence may straddle two
      // pieces; the line reader would have kept it from being found.
      if (const char* lf = find_last_byte(lines + scanned, '\n', s - scanned))
        line_start = static_cast<std::size_t>(lf - lines) + 1;
      scanned = s;
      std::size_t next_piece = line_start + ((s - line_start) / piece + 1) * piece;
      if (end > next_piece) return next_piece;
    }
    // Short gaps and short replacements are the common case: moves of 32 and
    // 16 bytes, past what is kept where the text and the output have room,
    // save two calls for each occurrence.
    std::size_t gap = s - done;
    std::size_t moved = (gap + 31) & ~std::size_t{31};
    if (r <= 16 && gap <= 256 && done + moved <= n && out.len + moved + 16 <= kBlockSize) {
      char* to = out.block + out.len;
      for (std::size_t k = 0; k < gap; k += 32) std::memcpy(to + k, lines + done + k, 32);
      std::memcpy(to + gap, swap.replacement, 16);
      out.len += gap + r;
    } else {
      put_bytes(out, lines + done, gap);
      put_bytes(out, swap.replacement, r);
    }
    done = end;
    ++count;
    return end;
  });
  put_bytes(out, lines + done, n - done);
  return count;
}

std::int64_t replace_all(const Swap& swap, const char* line, std::size_t n, OutStream& out) {
  const void* zero = std::memchr(line, '\0', n);
  std::size_t text =
      zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - line) : n;
  std::int64_t count = replace_in_lines(swap, line, text, kOnePiece, out);
  put_bytes(out, line + text, n - text);
  return count;
}

namespace {

// The bytes of block[0, n) up to and including its last line feed before any
// zero byte: whole lines that need no copy into the line buffer.
std::size_t whole_lines(const char* block, std::size_t n) {
  if (const void* zero = std::memchr(block, '\0', n))
    n = static_cast<std::size_t>(static_cast<const char*>(zero) - block);
  const char* lf = find_last_byte(block, '\n', n);
  return lf != nullptr ? static_cast<std::size_t>(lf - block) + 1 : 0;
}

}  // namespace

std::int64_t swap_lines(Run& run, const Swap& swap) {
  InStream& in = run.in;
  const std::size_t piece = run.limit - 1;
  std::int64_t total = 0;
  bool at_line_start = true;
  for (;;) {
    if (in.pos == in.end && !refill(in)) break;
    std::size_t whole = at_line_start ? whole_lines(in.block + in.pos, in.end - in.pos) : 0;
    if (whole > 0) {
      char* lines = in.block + in.pos;
      in.pos += whole;
#if defined(__SSE2__)
      if (swap.short_find && swap.r == swap.finder.m &&
          !has_long_line(lines, lines + whole, piece)) {
        std::size_t done = 0;
        total += for_short_find_in_copy<narrow::OverwriteShort, wide::OverwriteShort>(swap, lines,
                                                                                      whole, done);
        put_bytes(run.out, lines, done);
        // What is left is shorter than a piece, so it is one as it stands.
        total += replace_in_lines(swap, lines + done, whole - done, kOnePiece, run.out);
        continue;
      }
#endif
      total += replace_in_lines(swap, lines, whole, piece, run.out);
      continue;
    }
    std::size_t n = read_line(run.line, run.limit, in);
    if (n == 0) break;
    total += replace_all(swap, run.line, n, run.out);
    at_line_start = run.line[n - 1] == '\n';
  }
  return total;
}

void print_summary(const SwapsySettings& settings, std::int64_t total) {
  if (!settings.frame.quiet) std::printf("\n%" PRId64 " patterns replaced.\n", total);
}
