#include "swapsy/swapsy.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "frame/blank.h"
#include "frame/console.h"
#include "frame/fail.h"
#include "frame/platform.h"
#include "frame/usage.h"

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

// The two ways a string is written: in single quotes, or as a list of codes.
bool is_pattern_form(const char* value) {
  if (value[0] == '\'') return value[std::strlen(value) - 1] == '\'';
  return value[std::strspn(value, "0123456789,")] == '\0';
}

void print_one_echo(const Pattern& pattern, const char* string_format, const char* codes_text) {
  if (pattern.kind == PatternKind::kQuoted) {
    std::fprintf(console(), string_format, pattern.text);
    return;
  }
  std::fputs(codes_text, console());
  for (const std::int16_t* code = pattern.codes; *code != kEndOfCodes; ++code)
    std::fprintf(console(), "%d ", *code);
  std::fputs("\n", console());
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
      own_switch('f', is_pattern_form,
                 [&settings](const Program& program, const char* value, bool quiet) {
                   read_pattern_value(program, PatternRole::kFind, value, quiet, settings.find);
                 }),
      flag_switch('i', settings.ignore_case),
      flag_switch('p', settings.frame.pipe),
      flag_switch('q', settings.frame.quiet),
      own_switch('r', is_pattern_form,
                 [&settings](const Program& program, const char* value, bool quiet) {
                   read_pattern_value(program, PatternRole::kReplacement, value, quiet,
                                      settings.replacement);
                 }),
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
             console());
}

namespace {

// Whether the replacement is the find string's last bytes as they stand in
// every occurrence: with no letter among them where case is ignored.
bool is_last_bytes(const Swap& swap, const char* find, bool fold) {
  const char* tail = find + (swap.finder.m - swap.r);
  if (std::memcmp(tail, swap.replacement, swap.r) != 0) return false;
  for (std::size_t k = 0; k < swap.r; ++k) {
    const char folded = static_cast<char>(tail[k] & ~0x20);
    if (fold && folded >= 'A' && folded <= 'Z') return false;
  }
  return true;
}

void choose_in_lines(Swap& swap, const char* find, bool fold) {
  const Finder& finder = swap.finder;
  const ShortFindPaths& paths = swap.short_find;
  const std::size_t m = finder.m, r = swap.r;
  swap.in_lines = nullptr;
  // A string of up to three bytes overlaps itself only where its first byte
  // is also its last.
  if (paths.replace == nullptr || (m > 1 && finder.pattern[0] == finder.pattern[m - 1])) return;
  if (r == m)
    swap.in_lines = paths.pick;
  else if (m == 1 && r == 0 && paths.drop != nullptr)
    swap.in_lines = paths.drop;
  else if (r < m && paths.cut[r] != nullptr && is_last_bytes(swap, find, fold))
    swap.in_lines = paths.cut[r];
  else if (r < m)
    swap.in_lines = paths.shorten;
  else if (m == 1 && r == 2)
    swap.in_lines = paths.twice;
}

}  // namespace

void prepare_swap(Swap& swap, const SwapsySettings& settings, VectorWidth width) {
  const Finder& finder = swap.finder;
  prepare_finder(swap.finder, settings.find.text, settings.ignore_case);
  if constexpr (kBuiltVectors >= VectorWidth::k32)
    if (width == VectorWidth::k32) swap.finder.scan = scan_starts_32;
  if constexpr (kBuiltVectors >= VectorWidth::k16)
    if (width == VectorWidth::k16) swap.finder.scan = scan_starts_16;
  std::memcpy(swap.replacement, settings.replacement.text, kPatternRoom);
  swap.r = std::strlen(swap.replacement);
  swap.short_find = {};
  swap.in_lines = nullptr;
  if (finder.m > kShortFind || swap.r > 16 || finder.inner_line_feed) return;
  const bool fold = settings.ignore_case;
  if constexpr (kBuiltVectors >= VectorWidth::k32)
    if (width == VectorWidth::k32) swap.short_find = short_find_paths_32(finder.m, fold);
  if constexpr (kBuiltVectors >= VectorWidth::k16)
    if (width == VectorWidth::k16) swap.short_find = short_find_paths_16(finder.m, fold);
  choose_in_lines(swap, settings.find.text, fold);
}

namespace {

// Writes text[0, done) with every occurrence that lies wholly in text[0, n)
// replaced, and leaves the rest: `done` ends up past the last occurrence, and
// no occurrence starts in [done, n - m]. A short find string is searched 64
// starts at a time: by Swap::in_lines where the text lies `in_block`, an
// input block with its slack after it; else one replaced by as many bytes is
// written over the text. Returns the number of occurrences.
std::int64_t replace_found(const Swap& swap, char* text, std::size_t n, bool in_block,
                           OutStream& out, std::size_t& done) {
  const Finder& finder = swap.finder;
  const std::size_t r = swap.r;
  std::int64_t count = 0;
  done = 0;
  if (swap.in_lines != nullptr && in_block) {
    count = swap.in_lines(swap, text, n, out, done);
  } else if (swap.short_find.overwrite != nullptr && r == finder.m) {
    count = swap.short_find.overwrite(swap, text, n, done);
    put_bytes(out, text, done);
  } else if (swap.short_find.replace != nullptr) {
    count = swap.short_find.replace(swap, text, n, out, done);
  }
  for_each_occurrence(finder, text, n, done, [&](std::size_t s) {
    // Short gaps and short replacements are the common case: moves of 32 and
    // 16 bytes, past what is kept where the text and the output have room,
    // save two calls for each occurrence.
    std::size_t gap = s - done;
    std::size_t moved = (gap + 31) & ~std::size_t{31};
    static_assert(256 + 16 <= kOutRoom);
    if (r <= 16 && gap <= 256 && done + moved <= n && out.len < kBlockSize) {
      char* to = out.block + out.len;
      for (std::size_t k = 0; k < gap; k += 32) std::memcpy(to + k, text + done + k, 32);
      std::memcpy(to + gap, swap.replacement, 16);
      out.len += gap + r;
    } else {
      put_bytes(out, text + done, gap);
      put_bytes(out, swap.replacement, r);
    }
    done = s + finder.m;
    ++count;
    return done;
  });
  return count;
}

// The bytes of a line not yet written that an occurrence may still begin
// with, when the line goes on in the next block: fewer than the find string.
struct Carry {
  char bytes[kPatternRoom];
  std::size_t n = 0;
};

// After replace_found on text[0, n): writes the bytes from `done` on, or,
// while the line's text goes on, those that no occurrence can begin with, and
// carries the rest.
void settle(const Swap& swap, const char* text, std::size_t n, std::size_t done, bool ended,
            Carry& carry, OutStream& out) {
  std::size_t keep = n;
  if (!ended) {
    std::size_t open = n >= swap.finder.m - 1 ? n - (swap.finder.m - 1) : 0;
    keep = done > open ? done : open;
  }
  put_bytes(out, text + done, keep - done);
  std::memcpy(carry.bytes, text + keep, n - keep);
  carry.n = n - keep;
}

// A part text[0, n) of a line whose text does not end in one block, after the
// carry; `ended` when the line's text ends with it. Returns the number of
// occurrences.
std::int64_t replace_in_part(const Swap& swap, char* text, std::size_t n, bool ended, Carry& carry,
                             OutStream& out) {
  const std::size_t m = swap.finder.m;
  std::int64_t count = 0;
  std::size_t from = 0, done = 0;
  if (carry.n > 0) {
    // The carry and the next m - 1 bytes hold every occurrence that begins in
    // the carry, and none that begins after it.
    char window[2 * kPatternRoom];
    std::size_t take = n < m - 1 ? n : m - 1;
    std::memcpy(window, carry.bytes, carry.n);
    std::memcpy(window + carry.n, text, take);
    std::size_t w = carry.n + take;
    count += replace_found(swap, window, w, false, out, done);
    if (take == n) {
      settle(swap, window, w, done, ended, carry, out);
      return count;
    }
    if (done < carry.n) {
      put_bytes(out, window + done, carry.n - done);
      done = carry.n;
    }
    from = done - carry.n;
    carry.n = 0;
  }
  count += replace_found(swap, text + from, n - from, true, out, done);
  settle(swap, text + from, n - from, done, ended, carry, out);
  return count;
}

// The whole lines of block[0, n), up to and including its last line feed,
// each searched where it lies up to its first zero byte: the lines before a
// zero byte in one search, the line that holds it up to it, the rest of
// that line written as it is; or all of them by Swap::in_lines, which reads into the input block's
// slack. Returns the bytes taken and adds the occurrences to `total`.
std::size_t swap_whole_lines(const Swap& swap, char* block, std::size_t n, OutStream& out,
                             std::int64_t& total) {
  const char* const last_lf = find_last_byte(block, '\n', n);
  if (last_lf == nullptr) return 0;
  char* const end = block + (last_lf - block) + 1;
  if (swap.in_lines != nullptr) {
    const auto whole = static_cast<std::size_t>(end - block);
    std::size_t done = 0;
    total += swap.in_lines(swap, block, whole, out, done);
    put_bytes(out, block + done, whole - done);
    return whole;
  }
  char* p = block;
  while (p < end) {
    auto* zero = static_cast<char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p)));
    char* line = zero == nullptr ? end : zero;
    if (zero != nullptr) {
      const char* lf = find_last_byte(p, '\n', static_cast<std::size_t>(zero - p));
      line = lf == nullptr ? p : block + (lf - block) + 1;
    }
    std::size_t done = 0;
    if (line > p) {  // lines with no zero byte
      total += replace_found(swap, p, static_cast<std::size_t>(line - p), true, out, done);
      put_bytes(out, p + done, static_cast<std::size_t>(line - p) - done);
    }
    if (zero == nullptr) break;
    total += replace_found(swap, line, static_cast<std::size_t>(zero - line), true, out, done);
    put_bytes(out, line + done, static_cast<std::size_t>(zero - line) - done);
    // A line feed follows, since the last one lies past the zero byte.
    const auto* lf =
        static_cast<const char*>(std::memchr(zero, '\n', static_cast<std::size_t>(end - zero)));
    put_bytes(out, zero, static_cast<std::size_t>(lf - zero) + 1);
    p = block + (lf - block) + 1;
  }
  return static_cast<std::size_t>(end - block);
}

// Where the next byte of the input lies in its line.
enum class InLine { kStart, kText, kPastZero };

}  // namespace

std::int64_t swap_lines(Run& run, const Swap& swap) {
  InStream& in = run.in;
  OutStream& out = run.out;
  std::int64_t total = 0;
  Carry carry;
  InLine where = InLine::kStart;
  if (swap.finder.inner_line_feed) {  // a line ends before any occurrence would
    for (; in.pos < in.end || refill(in); in.pos = in.end)
      put_bytes(out, in.block + in.pos, in.end - in.pos);
    return 0;
  }
  while (in.pos < in.end || refill(in)) {
    char* from = in.block + in.pos;
    std::size_t available = in.end - in.pos;
    if (where == InLine::kStart) {
      if (std::size_t whole = swap_whole_lines(swap, from, available, out, total); whole > 0) {
        in.pos += whole;
        continue;
      }
    }
    const void* lf = std::memchr(from, '\n', available);
    std::size_t n = lf != nullptr
                        ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1
                        : available;
    if (where == InLine::kPastZero) {  // the rest of the line passes as it is
      put_bytes(out, from, n);
      in.pos += n;
      if (lf != nullptr) where = InLine::kStart;
      continue;
    }
    const void* zero = std::memchr(from, '\0', n);
    if (zero != nullptr) n = static_cast<std::size_t>(static_cast<const char*>(zero) - from);
    total += replace_in_part(swap, from, n, lf != nullptr || zero != nullptr, carry, out);
    in.pos += n;
    where = zero != nullptr ? InLine::kPastZero : lf != nullptr ? InLine::kStart : InLine::kText;
  }
  // The input ends within a line: no occurrence begins in what is carried.
  put_bytes(out, carry.bytes, carry.n);
  return total;
}

void print_summary(const SwapsySettings& settings, std::int64_t total) {
  if (!settings.frame.quiet) std::fprintf(console(), "\n%" PRId64 " patterns replaced.\n", total);
}
