// Cuegap: a blank line after every line that begins with one of the start
// strings of a configuration file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/program.h"
#include "frame/run.h"
#include "frame/settings.h"
#include "frame/stream.h"
#include "frame/switches.h"
#include "frame/vectors.h"

struct CuegapSettings {
  Settings frame;
  char config[80] = {};  // C: the configuration file's name, cuegap.cfg when empty
  bool exact = false;    // E: lines and start strings compared untrimmed
};

inline constexpr char kDefaultConfig[] = "cuegap.cfg";
inline constexpr std::size_t kMaxStartStrings = 100;

// The start strings in the order of their lines, each in a heap block of its
// own, then a null end mark. For the matching, prepare_start_strings sorts
// them by their bytes into `sorted` and `sorted_length`, each string before
// those it begins, and makes the head table, a trie of their first
// kHeadDepth bytes: `next` holds a row of `1 << class_shift` states for each
// state, one for each class of byte (`byte_class`; class 0 for bytes no
// string has there), and a state is the offset of its row. Its rows are
// those of kNoString and kFound, which end the walk, then of the root, the
// empty prefix, which outside exact mode white bytes lead back to, and of
// the other prefixes of some strings, up to `deep_start`; the row k after it
// stands for the strings sorted[deep_lo[k], deep_hi[k]), which share their
// first kHeadDepth bytes and are longer, and are walked on by their bytes
// (StartWalk). The states that end the walk and those past the table lead
// only to themselves. Beside the table, `first_two` tells most lines apart
// for the separation loop: bit b + 256 * c is set when a string begins with
// the byte b followed by c, or is b alone. A line whose first two bytes,
// past its white bytes outside exact mode, are no such pair cannot pass.
inline constexpr std::size_t kHeadDepth = 8;
inline constexpr std::uint16_t kNoString = 0, kFound = 1, kRoot = 2;

struct StartStrings {
  std::array<char*, kMaxStartStrings + 1> text{};
  std::array<std::size_t, kMaxStartStrings> length{};
  std::size_t count = 0;
  bool exact = false;  // as prepared
  std::array<const char*, kMaxStartStrings> sorted{};
  std::array<std::size_t, kMaxStartStrings> sorted_length{};
  std::array<std::uint8_t, 256> byte_class{};
  unsigned class_shift = 0;
  std::uint32_t* next = nullptr;
  std::uint32_t root = kRoot, found = kFound, deep_start = kRoot;  // row offsets
  std::array<std::uint8_t, kMaxStartStrings> deep_lo{}, deep_hi{};
  std::array<std::uint64_t, 65536 / 64> first_two{};
  std::array<std::uint32_t, 256> after_root{};  // the root's next state by byte, not class
};

// A line's walk: its state in the head table, and once that is past it,
// sorted[lo, hi) are the strings that begin with the `matched` bytes of the
// line's text walked so far.
struct StartWalk {
  std::uint32_t state = kRoot;  // StartStrings::root at the start
  std::size_t lo = 0, hi = 0;
  std::size_t matched = 0;
  bool found = false;  // a whole string matched
};

extern const Program kCuegap;

std::array<Switch, 5> cuegap_switches(CuegapSettings& settings);

// After the walk: an empty configuration name becomes cuegap.cfg.
void complete_cuegap_settings(CuegapSettings& settings);

void print_cuegap_echo(const CuegapSettings& settings);

// Opens the configuration file for reading, byte for byte, onto `config`.
// A file that cannot be opened, a directory included, ends the run with
// status 4. A configuration that is also the output (named, or standard
// output), or the FIFO or pipe of the input, ends it with status 1 before it
// is opened.
void open_config(const CuegapSettings& settings, InStream& config);

// True for a comment line: its first three bytes are R, E and M in any case.
bool is_comment(const char* line);

// Reads the configuration and stores every line that is neither blank nor a
// comment as read, line end included, whatever its length: up to its first
// zero byte, if it holds one, and only that much is kept, so memory bounds
// only the strings themselves. It stops at a 101st string and where there is
// no memory for one; a read error ends it too, with config.error set. The
// file stays open.
enum class StartsRead { kDone, kFull, kNoMemory, kReadError };
StartsRead read_start_strings(InStream& config, StartStrings& list);

// The same for cuegap's run, which it ends on a failure with the message: a
// read error with status 4; a 101st string, or no memory for one, with
// status 5. Closes the file.
void load_start_strings(InStream& config, const char* name, StartStrings& list);

// Stores a copy of text[0, length) as the next start string; false when the
// list is full or there is no memory for it.
bool add_start_string(StartStrings& list, const char* text, std::size_t length);

// Outside exact mode each string is trimmed at both ends, in place, once;
// then they are sorted and the head table is made for the walk. No memory
// for the table ends the run with status 5.
void prepare_start_strings(StartStrings& list, bool exact);

// The test of a line that is not blank: outside exact mode the line with its
// white bytes removed from both ends begins with a trimmed start string; in
// exact mode the line as read begins with a start string as stored. The line
// is judged up to its first zero byte. The strings are prepared for the
// mode. The walk of the head table stands for the plain rule, which compares
// the strings one after another.
bool begins_with_start_string(const char* line, std::size_t size, const StartStrings& list);
bool begins_with_start_string_plainly(const char* line, std::size_t size, const StartStrings& list);

// The same test for the separation loop, also on a line as it streams
// through: the walk goes on stretch by stretch.
struct StartStringTest {
  const StartStrings* list = nullptr;
  StartWalk walk{};

  bool whole(const char* text, std::size_t length, std::size_t continuations) const;
  void begin() { walk = {.state = list->root}; }
  void take(const char* text, std::size_t n);
  bool passes() const { return walk.found; }
};

// The transformation: the separation loop with the test above. Returns the
// number of blank lines inserted.
std::int64_t separate_at_start_strings(Run& run, const StartStrings& list, bool exact,
                                       VectorWidth width = vector_width());

void free_start_strings(StartStrings& list);

void print_cuegap_summary(std::int64_t inserted);
