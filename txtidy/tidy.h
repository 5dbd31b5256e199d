// txtidy: the six transformations as one command with the conventions of GNU
// and POSIX tools. The settings record of a run, its statuses, and the
// commands it knows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "cuegap/cuegap.h"
#include "frame/run.h"
#include "gaplin/gaplin.h"
#include "swapsy/swapsy.h"

// As diff and cmp end: a usage error is told apart from a file that failed.
enum TidyStatus : int {
  kTidyOk = 0,
  kTidyFailed = 1,  // some file failed, or with --check: some file would change
  kTidyUsage = 2,   // a usage error; with --check also a file that failed
};

// The option table. Each option is declared once, with its names, its
// value, its range and default and its help text; parsing, validation,
// --help and the completion (which reads --help) all come from it.
enum class OptionId {
  kInPlace,
  kCheck,
  kQuiet,
  kVerbose,
  kSync,
  kKeepDate,
  kBreakLinks,
  kProgress,
  kNoProgress,
  kHelp,
  kVersion,
  kLineLength,
  kPercent,
  kShortLength,
  kCountIndent,
  kLineBuffer,
  kFind,
  kReplace,
  kIgnoreCase,
  kStarts,
  kStart,
  kExact,
  kColumn,
  kLineEnds,
  kTabSize,
};

inline constexpr int kNoDefault = -1;

enum class ValueKind { kNone, kNumber, kText, kFile, kSuffix };

struct Option {
  OptionId id;
  const char* name;  // the long name
  char letter;       // the short one, or 0
  ValueKind value = ValueKind::kNone;
  const char* value_name = nullptr;
  int low = 0, high = 0;      // of a number
  int fallback = kNoDefault;  // its default
  const char* help = "";
};

enum class Mode { kFilter, kInPlace, kCheck };
enum class Progress { kAuto, kOn, kOff };

struct Command;

struct TidySettings {
  const Command* command = nullptr;

  // What is done with each FILE.
  Mode mode = Mode::kFilter;
  const char* backup_suffix = nullptr;  // -iSUFFIX
  bool sync = false;
  bool keep_date = false;
  bool break_links = false;
  bool quiet = false;
  bool verbose = false;
  Progress progress = Progress::kAuto;

  // The command's settings, in the programs' own records where a
  // transformation takes one.
  GaplinSettings gaplin;
  SwapsySettings swapsy;
  bool find_given = false;
  StartStrings starts;
  bool exact = false;
  std::vector<const char*> start_files;  // --starts, read once the FILEs are known
  bool starts_given = false;             // by --starts or --start; otherwise cuegap.cfg
  int column = 0;
  int line_ends = 0;
  int tab_size = 0;
  int buffer_size = 0;  // checked as the programs check it; it bounds no line
};

// One of the six transformations.
struct Command {
  const char* name;
  const char* summary;  // for txtidy --help
  const char* doing;    // the second line of COMMAND --help
  std::int64_t (*transform)(Run& run, const TidySettings& settings);
  std::span<const Option> options;    // its own, before the common ones
  const char* count_one;              // what -v says of a count of 1,
  const char* count_many;             // and of any other, after the number
  bool counts_pairs_written = false;  // the count is of the CR LF pairs in the output
};

// The command named `name`, or nullptr.
const Command* find_command(const char* name);

// Every command, for txtidy --help.
extern const Command kCommands[6];
