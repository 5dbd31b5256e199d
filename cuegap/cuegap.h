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
// own, then a null end mark. For the matching, `sorted` and `sorted_length`
// hold them sorted by their bytes, each string before those it begins, and
// `from[b]` to `to[b]` the part of them that begins with the byte b, so that
// a line is matched by one walk over its first bytes that narrows the part
// to the strings that begin with them (StartWalk). Before the walk,
// `first_two` tells most lines apart: bit b + 256 * c is set when a string
// begins with the byte b followed by c, or is b alone. A line whose first
// two bytes, past its white bytes outside exact mode, are no such pair
// cannot pass.
struct StartStrings {
  std::array<char*, kMaxStartStrings + 1> text{};
  std::array<std::size_t, kMaxStartStrings> length{};
  std::size_t count = 0;
  std::array<const char*, kMaxStartStrings> sorted{};
  std::array<std::size_t, kMaxStartStrings> sorted_length{};
  std::array<std::uint8_t, 256> from{}, to{};
  std::array<std::uint64_t, 65536 / 64> first_two{};
};

// A line's walk through the sorted strings: sorted[lo, hi) are those that
// begin with the `matched` bytes of the line's text walked so far.
struct StartWalk {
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
// zero byte, if it holds one, and only that much is kept. Closes the file. A
// read error ends the run with status 4; a 101st string, or no memory for
// one, with status 5.
void load_start_strings(InStream& config, const char* name, StartStrings& list);

// Stores a copy of text[0, length) as the next start string; false when the
// list is full or there is no memory for it.
bool add_start_string(StartStrings& list, const char* text, std::size_t length);

// Outside exact mode each string is trimmed at both ends, in place, once;
// then they are sorted for the walk.
void prepare_start_strings(StartStrings& list, bool exact);

// The test of a line that is not blank: outside exact mode the line with its
// white bytes removed from both ends begins with a trimmed start string; in
// exact mode the line as read begins with a start string as stored. The line
// is judged up to its first zero byte.
bool begins_with_start_string(const char* line, std::size_t size, const StartStrings& list,
                              bool exact);

// The same test for the separation loop, also on a line as it streams
// through: the walk goes on stretch by stretch.
struct StartStringTest {
  const StartStrings* list = nullptr;
  bool exact = false;

  bool skipping = true;  // leading white bytes, outside exact mode
  StartWalk walk{};

  bool whole(const char* text, std::size_t length, std::size_t continuations) const;
  void begin();
  void take(const char* text, std::size_t n);
  bool passes() const { return walk.found; }
};

// The transformation: the separation loop with the test above. Returns the
// number of blank lines inserted.
std::int64_t separate_at_start_strings(Run& run, const StartStrings& list, bool exact,
                                       VectorWidth width = vector_width());

void free_start_strings(StartStrings& list);

void print_cuegap_summary(std::int64_t inserted);
