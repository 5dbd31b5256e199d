#include "cuegap/cuegap.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/blank.h"
#include "frame/console.h"
#include "frame/fail.h"
#include "frame/line.h"
#include "frame/platform.h"
#include "frame/separate_lines.h"
#include "frame/trim.h"

namespace {

constexpr UsageLine kUsage[] = {
    {"Usage:  Cuegap infile [-Cx] [-P] [outfile]\n"},
    {"   where x is the name of the configuration file containing strings to match.\n"},
    {"   -P indicates that piping of input and output is allowed.\n\n"},
};

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The configuration is read after the input and the output are opened, so it
// must be neither: the output would empty it first, or as standard output or
// a FIFO take the data; a FIFO or pipe that is also the input would give the
// input's bytes to the configuration. Told by name, before the file is
// opened, since opening a FIFO waits for its writer.
void check_config_file(const CuegapSettings& settings) {
  FileId config = named_file_id(settings.config);
  bool quiet = settings.frame.quiet_given;
  if (output_reaches(output_file_id(settings.frame), config))
    fail_say(quiet, kSameFile, "Error: Output file has same name as configuration file\n");
  FileId input = input_file_id(settings.frame);
  if (input.fifo && same_file(input, config))
    fail_say(quiet, kSameFile, "Error: Input file has same name as configuration file\n");
}

// A configuration line as far as it is kept: its bytes before its first zero
// byte, and none past the three letters of a comment, in a block that grows as
// they come and then becomes the start string's own.
struct ConfigLine {
  char* text = nullptr;
  std::size_t length = 0, room = 0;
  bool cut = false;        // nothing more of the line is kept
  bool no_memory = false;  // its bytes could not be kept
};

[[noreturn]] void fail_config_memory() {
  fail_say(false, kConfigFull, "Error allocating memory for config strings.\n");
}

bool keep(ConfigLine& line, const char* bytes, std::size_t n) {
  const std::size_t need = line.length + n + 1;
  if (need > line.room) {
    std::size_t room = std::max(need, line.room + line.room / 2);
    char* grown = static_cast<char*>(std::realloc(line.text, room));
    if (grown == nullptr) grown = static_cast<char*>(std::realloc(line.text, room = need));
    if (grown == nullptr) return false;
    line.text = grown;
    line.room = room;
  }
  std::memcpy(line.text + line.length, bytes, n);
  line.length += n;
  line.text[line.length] = '\0';
  return true;
}

// Reads the next line, up to and including its line feed or to the end of the
// configuration, however long. False when there is no more, or when there is
// no memory for what is kept of it (`no_memory`).
bool read_config_line(InStream& config, ConfigLine& line) {
  line.length = 0;
  line.cut = false;
  bool read = false;
  for (LineStretch stretch{}; !stretch.ends_line;) {
    stretch = take_line_stretch(config);
    if (stretch.size == 0) break;
    read = true;
    if (line.cut) continue;
    const std::size_t kept = strnlen(stretch.bytes, stretch.size);
    if (!keep(line, stretch.bytes, kept)) {
      line.no_memory = true;
      return false;
    }
    line.cut = kept < stretch.size || (line.length >= 3 && is_comment(line.text));
  }
  return read;
}

}  // namespace

const Program kCuegap{
    .banner = "\nCuegap v1.0\n\n",
    .extension = ".cgp",
    .usage = kUsage,
    .status = {.out_of_range = kBadArguments,
               .bad_letter = kBadArguments,
               .third_name = kBadArguments,
               .no_input_name = kFailed,
               .no_output_name_memory = kBadArguments,
               .input_fails = kNoInput,
               .output_fails = kNoOutput},
    .line_buffers = 2,
};

std::array<Switch, 5> cuegap_switches(CuegapSettings& settings) {
  return {
      number_switch('b', settings.frame.buffer_size, kBufferSize),
      text_switch('c', settings.config, "Configuration file name must be at most %d characters\n"),
      flag_switch('e', settings.exact),
      flag_switch('p', settings.frame.pipe),
      flag_switch('q', settings.frame.quiet),
  };
}

void complete_cuegap_settings(CuegapSettings& settings) {
  static_assert(sizeof kDefaultConfig <= sizeof settings.config);
  if (settings.config[0] == '\0')
    std::memcpy(settings.config, kDefaultConfig, sizeof kDefaultConfig);
}

void print_cuegap_echo(const CuegapSettings& settings) {
  std::fprintf(console(), "Config file = %s\n", settings.config);
}

void open_config(const CuegapSettings& settings, InStream& config) {
  check_config_file(settings);
  int fd = open_for_reading(settings.config);
  if (fd < 0) fail_say(false, kNoConfig, "Cannot open configuration file: %s\n", settings.config);
  config.fd = fd;
  config.text_mode = false;
}

bool is_comment(const char* line) {
  // Stops at the first byte that differs, so never beyond the terminator.
  return upper(line[0]) == 'R' && upper(line[1]) == 'E' && upper(line[2]) == 'M';
}

StartsRead read_start_strings(InStream& config, StartStrings& list) {
  ConfigLine line;
  StartsRead result = StartsRead::kDone;
  while (read_config_line(config, line)) {
    if (line.length == 0 || is_blank(line.text) || is_comment(line.text)) continue;
    if (list.count == kMaxStartStrings) {
      result = StartsRead::kFull;
      break;
    }
    // The block becomes the string's, cut to its length where it can be.
    char* text = static_cast<char*>(std::realloc(line.text, line.length + 1));
    list.text[list.count] = text != nullptr ? text : line.text;
    list.length[list.count] = line.length;
    ++list.count;
    list.text[list.count] = nullptr;
    line = {};
  }
  std::free(line.text);
  if (line.no_memory) return StartsRead::kNoMemory;
  if (result == StartsRead::kDone && config.error != 0) return StartsRead::kReadError;
  return result;
}

void load_start_strings(InStream& config, const char* name, StartStrings& list) {
  switch (read_start_strings(config, list)) {
    case StartsRead::kFull:
      fail_say(false, kConfigFull, "More than %d start strings in configuration file: %s\n",
               static_cast<int>(kMaxStartStrings), name);
    case StartsRead::kNoMemory:
      fail_config_memory();
    case StartsRead::kReadError:
      // A shorter list would quietly change the output, so a failed read ends the run.
      std::fflush(console());
      std::fprintf(stderr, "Error reading %s: %s\n", name, error_text(config.error));
      fail(kNoConfig);
    case StartsRead::kDone:
      break;
  }
  if (config.fd >= 0) close_descriptor(config.fd);
  config.fd = -1;
}

bool add_start_string(StartStrings& list, const char* text, std::size_t length) {
  if (list.count == kMaxStartStrings) return false;
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) return false;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  list.text[list.count] = copy;
  list.length[list.count] = length;
  ++list.count;
  list.text[list.count] = nullptr;
  return true;
}

namespace {

void set_first_two(StartStrings& list, unsigned first, unsigned second) {
  const unsigned bit = first + 256 * second;
  list.first_two[bit / 64] |= std::uint64_t{1} << bit % 64;
}

// Whether string a sorts before string b: by their bytes without sign, a
// string before those that it begins.
bool sorts_before(const StartStrings& list, std::size_t a, std::size_t b) {
  const std::size_t common = std::min(list.length[a], list.length[b]);
  const int order = std::memcmp(list.text[a], list.text[b], common);
  return order != 0 ? order < 0 : list.length[a] < list.length[b];
}

// The head table of the sorted strings: the classes of the bytes that their
// first kHeadDepth bytes hold, outside exact mode one more for the other
// white bytes, then a state for each prefix shorter than kHeadDepth bytes
// that is no whole string and no longer than a string.
void make_head_table(StartStrings& list) {
  list.byte_class.fill(0);
  unsigned classes = 1;
  std::size_t states = 1;
  for (std::size_t k = 0; k < list.count; ++k) {
    const std::size_t depth = std::min(list.sorted_length[k], kHeadDepth);
    for (std::size_t d = 0; d < depth; ++d) {
      auto& c = list.byte_class[static_cast<unsigned char>(list.sorted[k][d])];
      if (c == 0) c = static_cast<std::uint8_t>(classes++);
    }
    states += depth - 1;
  }
  if (!list.exact) {
    unsigned white = 0;
    for (unsigned b = 1; b <= 32; ++b) {
      if (list.byte_class[b] != 0) continue;
      if (white == 0) white = classes++;
      list.byte_class[b] = static_cast<std::uint8_t>(white);
    }
  }
  list.class_shift = 0;
  while ((1u << list.class_shift) < classes) ++list.class_shift;
  const unsigned shift = list.class_shift;
  const std::size_t rows = kRoot + states + list.count;
  std::free(list.next);
  list.next = static_cast<std::uint32_t*>(std::malloc((rows << shift) * sizeof *list.next));
  if (list.next == nullptr) fail_config_memory();
  std::fill(list.next, list.next + (rows << shift), kNoString);
  auto row = [&list, shift](unsigned state) { return list.next + (state << shift); };
  // A trimmed string begins with a byte that is not white.
  if (!list.exact)
    for (unsigned b = 1; b <= 32; ++b) row(kRoot)[list.byte_class[b]] = kRoot;
  // The strings past the table are marked kDeepMark + k while it is made.
  constexpr std::uint32_t kDeepMark = 0x8000;
  std::uint16_t made = kRoot + 1, deeps = 0;
  for (std::size_t k = 0; k < list.count; ++k) {
    unsigned state = kRoot;
    for (std::size_t d = 0;; ++d) {
      std::uint32_t& to =
          row(state)[list.byte_class[static_cast<unsigned char>(list.sorted[k][d])]];
      if (to == kFound) break;  // a string that this one begins comes first
      if (d + 1 == list.sorted_length[k]) {
        to = kFound;
        break;
      }
      if (d + 1 == kHeadDepth) {
        if (to == kNoString) {
          to = kDeepMark | deeps;
          list.deep_lo[deeps++] = static_cast<std::uint8_t>(k);
        }
        list.deep_hi[to & ~kDeepMark] = static_cast<std::uint8_t>(k + 1);
        break;
      }
      if (to == kNoString) to = made++;
      state = to;
    }
  }
  for (std::uint32_t* to = list.next; to < row(made); ++to)
    if ((*to & kDeepMark) != 0) *to = made + (*to & ~kDeepMark);
  // A line ends at its line feed, so that a string with one before its end,
  // which the command line of txtidy can give, begins no line: a line feed
  // leads the prefixes on to no state but kFound, and the walk of a line in a
  // block may read on past it.
  for (unsigned state = kRoot; state < made; ++state) {
    std::uint32_t& to = row(state)[list.byte_class['\n']];
    if (to != kFound && !(state == kRoot && to == kRoot)) to = kNoString;
  }
  for (unsigned state : {unsigned{kNoString}, unsigned{kFound}})
    std::fill(row(state), row(state + 1), state);
  for (unsigned state = made; state < made + deeps; ++state)
    std::fill(row(state), row(state + 1), state);
  // Each state becomes the offset of its row.
  for (std::uint32_t* to = list.next; to < row(made + deeps); ++to) *to <<= shift;
  list.root = kRoot << shift;
  list.found = kFound << shift;
  list.deep_start = made << shift;
  for (unsigned b = 0; b < 256; ++b) list.after_root[b] = list.next[list.root | list.byte_class[b]];
}

}  // namespace

void prepare_start_strings(StartStrings& list, bool exact) {
  static_assert(kMaxStartStrings < 256, "string indexes fit a byte");
  list.exact = exact;
  list.first_two.fill(0);
  std::array<std::size_t, kMaxStartStrings> order{};
  for (std::size_t i = 0; i < list.count; ++i) {
    if (!exact) list.length[i] = std::strlen(trim_both(list.text[i]));
    order[i] = i;
    auto byte = static_cast<unsigned char>(list.text[i][0]);
    for (unsigned second = 0; second < 256; ++second)
      if (list.length[i] == 1 || second == static_cast<unsigned char>(list.text[i][1]))
        set_first_two(list, byte, second);
  }
  std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(list.count),
            [&list](std::size_t a, std::size_t b) { return sorts_before(list, a, b); });
  for (std::size_t k = 0; k < list.count; ++k) {
    list.sorted[k] = list.text[order[k]];
    list.sorted_length[k] = list.length[order[k]];
  }
  make_head_table(list);
}

namespace {

// Walks on over the strings of sorted[walk.lo, walk.hi) by text[0, n). The
// strings of the part share the bytes walked, so that one as long as them
// comes first, and the others are sorted by their next byte: each byte of
// the line narrows the part by two binary searches, and once one string is
// left, the rest of it is compared at once. A string holds no zero byte, so
// a zero byte of the line ends the walk there, as if the line ended.
void walk_deep(const StartStrings& list, StartWalk& walk, const char* text, std::size_t n) {
  for (std::size_t i = 0;; ++i) {
    if (walk.lo >= walk.hi || walk.found) return;
    const std::size_t length = list.sorted_length[walk.lo];
    if (length == walk.matched) {
      walk.found = true;
      return;
    }
    if (walk.hi - walk.lo == 1) {
      const std::size_t compare = std::min(length - walk.matched, n - i);
      if (std::memcmp(text + i, list.sorted[walk.lo] + walk.matched, compare) != 0) {
        walk.hi = walk.lo;
        return;
      }
      walk.matched += compare;
      walk.found = walk.matched == length;
      return;
    }
    if (i == n) return;
    const auto byte = static_cast<unsigned char>(text[i]);
    auto at = [&list, &walk](std::size_t k) {
      return static_cast<unsigned char>(list.sorted[k][walk.matched]);
    };
    std::size_t lo = walk.lo, hi = walk.hi;
    while (lo < hi) {  // the first string whose byte is not below `byte`
      const std::size_t mid = lo + (hi - lo) / 2;
      if (at(mid) < byte)
        lo = mid + 1;
      else
        hi = mid;
    }
    std::size_t end = lo;
    for (std::size_t top = walk.hi; end < top;) {  // the first whose byte is above it
      const std::size_t mid = end + (top - end) / 2;
      if (at(mid) <= byte)
        end = mid + 1;
      else
        top = mid;
    }
    walk.lo = lo;
    walk.hi = end;
    ++walk.matched;
  }
}

// Whether the walk is in the head table, short of its end.
[[gnu::always_inline]] inline bool in_head(const StartStrings& list, unsigned state) {
  return state - list.root < list.deep_start - list.root;
}

// Walks on over text[0, n): a state of the head table a byte, then the
// strings longer than the table by their bytes. The zero byte has class 0,
// which no state leads on from. From the root, a text of kHeadDepth bytes or
// more takes that many steps with no test between them: a state that ends
// the walk leads to itself, and a line feed can end a string but lead on to
// none, so that the bytes walked past its end change nothing. Only a walk
// that is still in the table, or has gone past it, by then is walked again
// a byte at a time.
[[gnu::always_inline]] inline void walk_on(const StartStrings& list, StartWalk& walk,
                                           const char* text, std::size_t n) {
  const std::uint32_t* const next = list.next;
  auto step = [&](std::uint32_t state, char byte) {
    return next[state | list.byte_class[static_cast<unsigned char>(byte)]];
  };
  std::uint32_t state = walk.state;
  if (state == list.root && n >= kHeadDepth) {
    for (std::size_t i = 0; i < kHeadDepth; ++i) state = step(state, text[i]);
    if (state <= list.found) {
      walk.state = state;
      walk.found = state == list.found;
      return;
    }
    state = list.root;
  }
  std::size_t i = 0;
  if (in_head(list, state)) {
    while (i < n && in_head(list, state)) state = step(state, text[i++]);
    walk.state = state;
    if (state < list.deep_start) {
      walk.found = state == list.found;
      return;
    }
    const std::size_t deep = (state - list.deep_start) >> list.class_shift;
    walk.lo = list.deep_lo[deep];
    walk.hi = list.deep_hi[deep];
    walk.matched = kHeadDepth;
  }
  walk_deep(list, walk, text + i, n - i);
}

// A trimmed string ends in a byte that is not white, so a line whose leading
// white bytes are skipped begins with it exactly when the line trimmed at
// both ends does: the end of the line need not be sought. The line itself
// is left as it will be written.
bool starts_plainly(const char* line, std::size_t size, const char* string, std::size_t length,
                    bool exact) {
  const char* text = line;
  const char* const end = line + size;
  if (!exact)
    while (text < end && is_white(*text)) ++text;
  const std::size_t judged = strnlen(text, static_cast<std::size_t>(end - text));
  return length <= judged && std::memcmp(text, string, length) == 0;
}

}  // namespace

bool begins_with_start_string(const char* line, std::size_t size, const StartStrings& list) {
  StartWalk walk{.state = list.root};
  walk_on(list, walk, line, size);
  return walk.found;
}

bool begins_with_start_string_plainly(const char* line, std::size_t size,
                                      const StartStrings& list) {
  for (std::size_t i = 0; i < list.count; ++i)
    if (starts_plainly(line, size, list.text[i], list.length[i], list.exact)) return true;
  return false;
}

namespace {

[[gnu::noinline]] bool begins_by_walk(const StartStrings& list, const char* text,
                                      std::size_t length) {
  StartWalk walk{.state = list.root};
  walk_on(list, walk, text, length);
  return walk.found;
}

}  // namespace

// The test itself, inlined into the separation loop. A line in an input block
// takes half of kHeadDepth steps of the table whatever its length, the first
// by its byte alone, since the bytes past its line feed change nothing. Most
// walks have ended by then, no string or a short one found, and the rest
// take the other half. Only a walk still short of its end after that is
// walked again the long way.
bool StartStringTest::whole(const char* text, std::size_t length, std::size_t continuations) const {
  if (continuations != kInBlock) return begins_by_walk(*list, text, length);
  const std::uint32_t* const next = list->next;
  std::uint32_t state = list->after_root[static_cast<unsigned char>(text[0])];
  auto steps = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      state = next[state | list->byte_class[static_cast<unsigned char>(text[i])]];
    return state <= list->found;
  };
  if (__builtin_expect(steps(1, kHeadDepth / 2), 1)) return state == list->found;
  if (__builtin_expect(steps(kHeadDepth / 2, kHeadDepth), 1)) return state == list->found;
  return begins_by_walk(*list, text, length);
}

void StartStringTest::take(const char* text, std::size_t n) {
  walk_on(*list, walk, text, n);
}

std::int64_t separate_at_start_strings(Run& run, const StartStrings& list, bool exact,
                                       VectorWidth width) {
  StartStringTest test{.list = &list};
  std::array<LineHead, kMaxStartStrings> heads{};
  for (std::size_t i = 0; i < list.count; ++i) {
    heads[i].length = std::min<std::size_t>(list.length[i], 4);
    std::memcpy(heads[i].bytes, list.text[i], heads[i].length);
  }
  return separate_lines(run, test,
                        {.first_two = list.first_two.data(),
                         .first_two_after_white = !exact,
                         .heads = heads.data(),
                         .head_count = list.count,
                         .reads_past_line = true,
                         .judges_past_white = !exact},
                        width);
}

void free_start_strings(StartStrings& list) {
  std::free(list.next);
  list.next = nullptr;
  for (std::size_t i = 0; i < list.count; ++i) {
    std::free(list.text[i]);
    list.text[i] = nullptr;
  }
  list.count = 0;
}

void print_cuegap_summary(std::int64_t inserted) {
  std::fprintf(console(), "\n%" PRId64 " blank lines were inserted.\n", inserted);
}
