/*
 * Turns argv into a TidySettings, with getopt_long splitting the words. The command comes first
 * and its number defaults go through take_option, then every option found goes the same way and
 * overwrites them, and last finish_command_settings checks and loads what depends on the whole
 * line. The option tables drive the letters, the long names, the ranges and the help text alike.
 * The settings keep pointers to the command and into argv, so both must outlive them. Usage
 * errors, --help and --version end the process from wherever they are met, so the code after them
 * counts on their not returning.
 */
#include "txtidy/options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/blank.h"
#include "frame/fail.h"
#include "frame/platform.h"
#include "frame/stream.h"
#include "txtidy/files.h"

namespace {

// Offered with every command, after the command's own options. A letter of 0 means the option has
// a long name alone. Each help text is one unbroken string, since print_wrapped chooses the line
// ends.
constexpr Option kCommonOptions[] = {
    {OptionId::kInPlace, "in-place", 'i', ValueKind::kSuffix, "SUFFIX", 0, 0, kNoDefault,
     "rewrite each FILE in place; with SUFFIX, keep the original as FILE followed by SUFFIX"},
    {OptionId::kCheck, "check", 0, ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "write nothing; list each FILE whose content would change, and end with status 1 if any "
     "would"},
    {OptionId::kBreakLinks, "break-links", 0, ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "rewrite a file with several hard links as a file of its own, where it is left alone "
     "otherwise"},
    {OptionId::kKeepDate, "keep-date", 0, ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "a file rewritten in place keeps its modification time"},
    {OptionId::kSync, "sync", 0, ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "flush each rewritten file to the disk before it takes the original's place"},
    {OptionId::kQuiet, "quiet", 'q', ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "print nothing but errors"},
    {OptionId::kVerbose, "verbose", 'v', ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "print each file's count on standard error"},
    {OptionId::kProgress, "progress", 0, ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "show the progress line even when standard error is no terminal"},
    {OptionId::kNoProgress, "no-progress", 0, ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "never show the progress line"},
    {OptionId::kHelp, "help", 0, ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "show this help and exit"},
    {OptionId::kVersion, "version", 0, ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "show the version and exit"},
};

// Leaves 79 - 28 = 51 characters of help text on a line.
constexpr int kHelpColumn = 28;
constexpr int kWidth = 79;

// Stays "txtidy" until message_prefix is called with a command set, so that errors before that
// point have a prefix too.
char prefix[64] = "txtidy";

// Does not return, so callers go straight on to the case where the value was good. The text is
// passed without a line end, which the hint supplies.
[[noreturn]] __attribute__((format(printf, 2, 3))) void usage_error(const TidySettings& settings,
                                                                    const char* format, ...) {
  std::fprintf(stderr, "%s: ", message_prefix(settings));
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\nTry '%s --help' for more information.\n", message_prefix(settings));
  fail(kTidyUsage);
}

// The answer to --help or --version is the data of the run: a failed write of
// it fails the run.
[[noreturn]] void end_answer() {
  // The error flag is asked as well as fflush, because a printf that failed earlier may have
  // dropped its bytes and left nothing for the flush to fail on.
  fail(std::fflush(stdout) == 0 && !std::ferror(stdout) ? kTidyOk : kTidyFailed);
}

// `text` from column `at` on, wrapped at word ends into lines indented to
// kHelpColumn.
void print_wrapped(std::string text, int at) {
  // At least two spaces must part the option from its text. A head of 26 characters still leaves
  // them; one of 27 stands alone and the text starts on the next line.
  if (at > kHelpColumn - 2) {
    std::printf("\n");
    at = 0;
  }
  std::printf("%*s", kHelpColumn - at, "");
  int column = kHelpColumn;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find(' ', from);
    if (end == std::string::npos) end = text.size();
    int word = static_cast<int>(end - from);
    // The 1 is the space before the word: at column 70 a word of 8 ends at 79 and fits, while one
    // of 9 wraps. The first word of a line is printed whatever its length, so a word wider than
    // the column overruns the width instead of wrapping forever.
    if (column > kHelpColumn && column + 1 + word > kWidth) {
      std::printf("\n%*s", kHelpColumn, "");
      column = kHelpColumn;
    } else if (column > kHelpColumn) {
      std::printf(" ");
      ++column;
    }
    std::printf("%.*s", word, text.c_str() + from);
    column += word;
    // Steps over the space; after the last word it passes text.size(), which ends the loop.
    from = end + 1;
  }
  std::printf("\n");
}

// Blanks take the place of a missing letter, so the long names line up. For -i the head is "  -i,
// --in-place[=SUFFIX]", 25 characters, and that length goes to print_wrapped as the column
// reached. The head holds 79 characters, a limit for the names in the tables.
void print_option(const Option& option) {
  char head[80];
  int n =
      std::snprintf(head, sizeof head, "  %c%c%s--%s", option.letter ? '-' : ' ',
                    option.letter ? option.letter : ' ', option.letter ? ", " : "  ", option.name);
  if (option.value == ValueKind::kSuffix)
    n += std::snprintf(head + n, sizeof head - n, "[=%s]", option.value_name);
  else if (option.value != ValueKind::kNone)
    n += std::snprintf(head + n, sizeof head - n, "=%s", option.value_name);
  std::fputs(head, stdout);
  std::string text = option.help;
  // With low 1, high 80 and fallback 60 this adds " (1 to 80, default 60)", so the help follows
  // the limits that read_number enforces.
  if (option.value == ValueKind::kNumber) {
    text += " (" + std::to_string(option.low) + " to " + std::to_string(option.high);
    if (option.fallback != kNoDefault) text += ", default " + std::to_string(option.fallback);
    text += ")";
  }
  print_wrapped(text, n);
}

// Runs before a command is known, so the commands come from kCommands, while the two options are
// spelled out here and do not follow kCommonOptions.
[[noreturn]] void print_help() {
  std::printf(
      "Usage: txtidy COMMAND [OPTION]... [FILE]...\n"
      "Tidy plain-text files: each FILE, or standard input when there is none or FILE is -,\n"
      "transformed by COMMAND and written to standard output, rewritten in place with -i,\n"
      "or checked with --check.\n\nCommands:\n");
  for (const Command& command : kCommands) std::printf("  %-9s%s\n", command.name, command.summary);
  std::printf(
      "\n'txtidy COMMAND --help' lists the options of COMMAND.\n\n"
      "      --help              show this help and exit\n"
      "      --version           show the version and exit\n\n"
      "Exit status: 0 when all went well, 1 when some file failed (with --check: when\n"
      "some file would change), 2 on a usage error (with --check also a failed file).\n");
  end_answer();
}

// Reached through take_option in the order of the command line, so a bad option before --help is
// still reported as a usage error.
[[noreturn]] void print_command_help(const Command& command) {
  std::printf(
      "Usage: txtidy %s [OPTION]... [FILE]...\n%s\n"
      "Each FILE, or standard input when there is none or FILE is -, is written to\n"
      "standard output, the outputs one after the other, or rewritten in place with -i.\n\n",
      command.name, command.doing);
  if (!command.options.empty()) std::printf("Options of %s:\n", command.name);
  for (const Option& option : command.options) print_option(option);
  std::printf("\nCommon options:\n");
  for (const Option& option : kCommonOptions) print_option(option);
  std::printf(
      "\nExit status: 0 when all went well, 1 when some file failed (with --check: when\n"
      "some file would change), 2 on a usage error (with --check also a failed file).\n");
  end_answer();
}

// TXTIDY_VERSION has to be a string literal, since it is joined to its neighbours, and it becomes
// part of a printf format.
[[noreturn]] void print_version() {
  std::printf("txtidy " TXTIDY_VERSION "\n");
  end_answer();
}

// Returns a temporary: its c_str() is good until the end of the full expression, which covers the
// usage_error calls that take it.
std::string option_name(const Option& option) {
  return std::string("--") + option.name;
}

// Accepts digits alone, so the signs and leading spaces that strtol would take are refused. An
// empty value, any other character and an overflow all leave -1, which the range test then
// rejects; this works as long as option.low is 0 or more.
int read_number(const TidySettings& settings, const Option& option, const char* value) {
  long number = -1;
  bool digits = *value != '\0';
  for (const char* p = value; *p != '\0'; ++p)
    if (*p < '0' || *p > '9') digits = false;
  if (digits) {
    errno = 0;
    number = std::strtol(value, nullptr, 10);
    if (errno != 0) number = -1;
  }
  if (number < option.low || number > option.high)
    usage_error(settings, "%s: '%s' is not a number from %d to %d", option_name(option).c_str(),
                value, option.low, option.high);
  return static_cast<int>(number);
}

// Gives -1 for the terminating zero too, which keeps read_text from reading past the end of a
// value.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of a value with its C escapes decoded; no zero byte may result,
// since the programs' strings end at one.
std::string read_text(const TidySettings& settings, const Option& option, const char* value) {
  std::string text;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p != '\\') {
      text += *p;
      continue;
    }
    // A backslash at the very end puts p on the terminator; the default case then ends the
    // process, so the loop never steps beyond it.
    ++p;
    switch (*p) {
      case 't':
        text += '\t';
        break;
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case '\\':
        text += '\\';
        break;
      case 'x': {
        int high = hex_digit(p[1]);
        if (high < 0)
          usage_error(settings, "%s: '\\x' needs hex digits in '%s'", option_name(option).c_str(),
                      value);
        int byte = high;
        ++p;
        // The second digit is optional and a third is plain text: \x9 is byte 9, \x41 is 4 * 16 +
        // 1 = 65, and \x414 is that byte followed by the character 4. p is left on the last digit
        // used, since the loop moves it on.
        if (int low = hex_digit(p[1]); low >= 0) {
          byte = byte * 16 + low;
          ++p;
        }
        if (byte == 0)
          usage_error(settings, "%s: a text cannot hold a zero byte", option_name(option).c_str());
        text += static_cast<char>(byte);
        break;
      }
      default:
        usage_error(settings, "%s: unknown escape '\\%.1s' in '%s' (\\t \\n \\r \\\\ \\xHH)",
                    option_name(option).c_str(), p, value);
    }
  }
  return text;
}

// The length is measured after decoding, so \x41 counts as one byte. One byte of the room is kept
// for the terminator, which the copy includes. A repeated option replaces the earlier text.
void read_pattern(const TidySettings& settings, const Option& option, const char* value,
                  Pattern& pattern) {
  std::string text = read_text(settings, option, value);
  if (text.size() >= kPatternRoom)
    usage_error(settings, "%s: a text of %d bytes is longer than %d", option_name(option).c_str(),
                static_cast<int>(text.size()), static_cast<int>(kPatternRoom - 1));
  std::memcpy(pattern.text, text.c_str(), text.size() + 1);
  pattern.kind = PatternKind::kQuoted;
}

// The first parameter serves the message alone and the text goes to the second; the caller here
// passes one object for both.
void add_start(const TidySettings& settings, const char* source, TidySettings& into,
               const std::string& text) {
  if (!add_start_string(into.starts, text.c_str(), text.size()))
    usage_error(settings, "%s: more than %d start strings", source,
                static_cast<int>(kMaxStartStrings));
}

// Whether the start file is a pipe or FIFO that a FILE also reads: the start
// strings would take its bytes. Told by name, since opening a FIFO waits for
// its writer.
bool starts_take_input(const FileId& starts, std::span<char* const> files) {
  // Other files can be opened and read twice from the start, but a pipe hands out each byte once.
  if (!starts.fifo) return false;
  // No FILE means standard input, just as in main.
  if (files.empty() && same_file(standard_input_id(), starts)) return true;
  for (const char* file : files) {
    FileId input = std::strcmp(file, "-") == 0 ? standard_input_id() : named_file_id(file);
    if (same_file(input, starts)) return true;
  }
  return false;
}

// The start strings of a file, read as cuegap reads its configuration file.
void load_starts(TidySettings& settings, const char* name, std::span<char* const> files) {
  FileId starts = named_file_id(name);
  if (starts_take_input(starts, files)) usage_error(settings, "%s: start file is an input", name);
  // As standard output, > has emptied it already and >> would grow it with
  // the output; in place and --check write nothing there.
  if (settings.mode == Mode::kFilter && output_reaches(descriptor_file_id(kStandardOutput), starts))
    usage_error(settings, "%s: start file is the output", name);
  // Shared by every start file of the run, so the fields below are reset before each read;
  // otherwise the end, error or position of the file before would carry over.
  static InStream in;
  int error = 0;
  in.fd = open_original(name, false, error);
  if (in.fd < 0) usage_error(settings, "%s: %s", name, error_text(error));
  in.text_mode = false;
  in.at_end = false;
  in.error = 0;
  in.pos = in.end = 0;
  // Adds to the strings already there, so several start files and --start texts share one list and
  // one limit.
  StartsRead result = read_start_strings(in, settings.starts);
  // Closed before the result is looked at, since most outcomes below do not come back. The read
  // error is kept in in.error.
  close_original(in.fd);
  switch (result) {
    case StartsRead::kFull:
      usage_error(settings, "%s: more than %d start strings", name,
                  static_cast<int>(kMaxStartStrings));
    case StartsRead::kNoMemory:
      say(settings, "%s: memory exhausted", name);
      fail(kTidyUsage);
    case StartsRead::kReadError:
      usage_error(settings, "%s: %s", name, error_text(in.error));
    case StartsRead::kDone:
      break;
  }
}

}  // namespace

// Needs start_command to have set the command, which --help prints. value is null for flags and
// for an -i without SUFFIX. Repeated numbers and texts overwrite, quiet and verbose undo each
// other as do the two progress options, while --start and --starts add up. The cases without a
// break end the process.
void take_option(TidySettings& settings, const Option& option, const char* value) {
  switch (option.id) {
    case OptionId::kInPlace:
      if (settings.mode == Mode::kCheck)
        usage_error(settings, "--in-place and --check exclude each other");
      settings.mode = Mode::kInPlace;
      // Both -i and --in-place= store null, and a later -i without SUFFIX drops an earlier one.
      settings.backup_suffix = value != nullptr && *value != '\0' ? value : nullptr;
      break;
    case OptionId::kCheck:
      if (settings.mode == Mode::kInPlace)
        usage_error(settings, "--in-place and --check exclude each other");
      settings.mode = Mode::kCheck;
      break;
    case OptionId::kQuiet:
      settings.quiet = true, settings.verbose = false;
      break;
    case OptionId::kVerbose:
      settings.verbose = true, settings.quiet = false;
      break;
    case OptionId::kSync:
      settings.sync = true;
      break;
    case OptionId::kKeepDate:
      settings.keep_date = true;
      break;
    case OptionId::kBreakLinks:
      settings.break_links = true;
      break;
    case OptionId::kProgress:
      settings.progress = Progress::kOn;
      break;
    case OptionId::kNoProgress:
      settings.progress = Progress::kOff;
      break;
    case OptionId::kHelp:
      print_command_help(*settings.command);
    case OptionId::kVersion:
      print_version();
    case OptionId::kLineLength:
      // The three gaplin numbers are narrowed to 16 bits, so their upper limits in the option
      // table must not pass 32767.
      settings.gaplin.length = static_cast<std::int16_t>(read_number(settings, option, value));
      break;
    case OptionId::kPercent:
      settings.gaplin.percent = static_cast<std::int16_t>(read_number(settings, option, value));
      break;
    case OptionId::kShortLength:
      settings.gaplin.absolute = static_cast<std::int16_t>(read_number(settings, option, value));
      break;
    case OptionId::kCountIndent:
      settings.gaplin.count_leading = true;
      break;
    case OptionId::kLineBuffer:
      settings.buffer_size = read_number(settings, option, value);
      break;
    case OptionId::kFind:
      read_pattern(settings, option, value, settings.swapsy.find);
      // read_text lets no zero byte through, so a zero here means that the whole text is empty. An
      // empty replacement is accepted.
      if (settings.swapsy.find.text[0] == '\0')
        usage_error(settings, "--find: an empty text is found nowhere");
      settings.find_given = true;
      break;
    case OptionId::kReplace:
      read_pattern(settings, option, value, settings.swapsy.replacement);
      break;
    case OptionId::kIgnoreCase:
      settings.swapsy.ignore_case = true;
      break;
    case OptionId::kStarts:
      // Just noted here: load_starts needs the final mode and the FILEs, which are known after the
      // last option.
      settings.start_files.push_back(value);
      settings.starts_given = true;
      break;
    case OptionId::kStart: {
      std::string text = read_text(settings, option, value);
      if (is_blank(text.c_str())) usage_error(settings, "--start: a blank text matches no line");
      // Goes in at once, so --start texts come before the strings of any start file, whatever the
      // order of the options.
      add_start(settings, "--start", settings, text);
      settings.starts_given = true;
      break;
    }
    case OptionId::kExact:
      settings.exact = true;
      break;
    case OptionId::kColumn:
      settings.column = read_number(settings, option, value);
      break;
    case OptionId::kLineEnds:
      settings.line_ends = read_number(settings, option, value);
      break;
    case OptionId::kTabSize:
      settings.tab_size = read_number(settings, option, value);
      break;
  }
}

namespace {

// What the options of a run are, for getopt_long: its short options, its
// long ones, and the table entry behind each value getopt_long returns.
struct OptionSet {
  // The leading colon makes getopt_long return ':' for a missing argument instead of '?', so the
  // two errors can be told apart.
  std::string letters = ":";
  std::vector<option> longs;
  // Points into the option tables, which have to outlive the set.
  std::vector<const Option*> entries;  // by value - 256 for the long ones
};

void add_options(OptionSet& set, std::span<const Option> options) {
  for (const Option& entry : options) {
    int has_arg = entry.value == ValueKind::kNone     ? no_argument
                  : entry.value == ValueKind::kSuffix ? optional_argument
                                                      : required_argument;
    // With two colons the argument is optional and has to be attached: -i.bak gives a SUFFIX,
    // while in "-i .bak" the second word is a FILE.
    if (entry.letter != 0) {
      set.letters += entry.letter;
      if (has_arg == required_argument) set.letters += ":";
      if (has_arg == optional_argument) set.letters += "::";
    }
    // Values from 256 up cannot collide with a letter. The fourth entry gets 256 + 3 = 259, and
    // entry_of finds it again at index 3; the value is therefore taken before the entry is pushed,
    // and both lists must grow together.
    set.longs.push_back({entry.name, has_arg, nullptr, static_cast<int>(256 + set.entries.size())});
    set.entries.push_back(&entry);
  }
}

// Null when no entry has the letter; callers pass values that getopt_long has matched. If two
// entries shared a letter, the one added first, the command's own, would be found.
const Option* entry_of(const OptionSet& set, int value) {
  if (value >= 256) return set.entries[static_cast<std::size_t>(value - 256)];
  for (const Option* entry : set.entries)
    if (entry->letter == value) return entry;
  return nullptr;
}

// getopt_long's word for an unknown or ambiguous long option.
[[noreturn]] void bad_long_option(const TidySettings& settings, const OptionSet& set,
                                  const char* word) {
  // Cuts the name out between "--" and "=", then counts the options it begins. "--ver" begins both
  // verbose and version, so it is ambiguous; a name that begins none is unrecognized. The closing
  // entry of the list has a null name and is skipped.
  std::string typed(word + 2, std::strcspn(word + 2, "="));
  int matches = 0;
  for (const option& entry : set.longs)
    if (entry.name != nullptr && std::strncmp(entry.name, typed.c_str(), typed.size()) == 0)
      ++matches;
  if (matches > 1) usage_error(settings, "option '%s' is ambiguous", word);
  usage_error(settings, "unrecognized option '%s'", word);
}

}  // namespace

// Runs after the last option, because a required one may stand anywhere. Commands are told apart
// by name here, so a name changed in the command table must change here too.
void finish_command_settings(TidySettings& settings, std::span<char* const> files) {
  const char* name = settings.command->name;
  if (std::strcmp(name, "swapsy") == 0 && !settings.find_given)
    usage_error(settings, "--find=TEXT is needed");
  if (std::strcmp(name, "cuegap") == 0) {
    for (const char* file : settings.start_files) load_starts(settings, file, files);
    // The default file is read when neither --start nor --starts was given, so either one replaces
    // it.
    if (!settings.starts_given) load_starts(settings, kDefaultConfig, files);
    // Has to follow the last added string, and needs the final value of --exact.
    prepare_start_strings(settings.starts, settings.exact);
  }
}

void start_command(TidySettings& settings, const Command& command) {
  settings.command = &command;
  // Defaults take the same path as typed values, so they pass the same range check. Their text
  // lives for this one call, so a number option must not keep the pointer.
  for (const Option& option : command.options)
    if (option.value == ValueKind::kNumber && option.fallback != kNoDefault)
      take_option(settings, option, std::to_string(option.fallback).c_str());
  // Set after the loop, so it also overrides a default from the table: the field stays kUnset
  // until the option itself is given.
  settings.gaplin.absolute = kUnset;
}

// Writes the shared buffer anew on each call and cuts a long name at 63 characters.
const char* message_prefix(const TidySettings& settings) {
  if (settings.command != nullptr)
    std::snprintf(prefix, sizeof prefix, "txtidy %s", settings.command->name);
  return prefix;
}

// Returns, unlike usage_error, and leaves it to the caller whether the run goes on.
void say(const TidySettings& settings, const char* format, ...) {
  std::fprintf(stderr, "%s: ", message_prefix(settings));
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

// The first word is compared whole, so a shortened --vers is refused here, though getopt_long
// accepts it after a command.
int parse_command_line(int argc, char** argv, TidySettings& settings) {
  if (argc < 2) usage_error(settings, "no COMMAND given");
  const char* word = argv[1];
  if (std::strcmp(word, "--help") == 0) print_help();
  if (std::strcmp(word, "--version") == 0) print_version();
  const Command* command = find_command(word);
  if (command == nullptr) {
    if (word[0] == '-') usage_error(settings, "a COMMAND must come first, not '%s'", word);
    usage_error(settings, "unknown command '%s'", word);
  }
  // Must come before the option loop, or the defaults would overwrite what the user typed.
  start_command(settings, *command);

  OptionSet set;
  add_options(set, settings.command->options);
  add_options(set, kCommonOptions);
  // getopt_long finds the end of the list by this zero entry.
  set.longs.push_back({nullptr, 0, nullptr, 0});

  // getopt_long sees the command as the program's name.
  int count = argc - 1;
  char** words = argv + 1;
  // Silences getopt_long's own messages, so that errors carry the prefix and hint of usage_error.
  opterr = 0;
  optind = 0;  // a whole new start: getopt_long keeps its place in a word otherwise
  for (;;) {
    int value = getopt_long(count, words, set.letters.c_str(), set.longs.data(), nullptr);
    if (value == -1) break;
    // Every long option's value is 256 or more; a letter's is the letter. So
    // optopt tells a long option from a letter, even inside a cluster of
    // letters, where optind does not yet point past the word being read.
    if (value == '?') {
      if (optopt >= 256)
        usage_error(settings, "option '--%s' doesn't allow an argument",
                    entry_of(set, optopt)->name);
      // optopt is 0 for a long option that getopt_long could not settle on; optind has then moved
      // past the word, which is why the one before it is reported.
      if (optopt == 0) bad_long_option(settings, set, words[optind - 1]);
      usage_error(settings, "invalid option -- '%c'", optopt);
    }
    if (value == ':') {
      const Option* entry = entry_of(set, optopt);
      // MinGW-w64's getopt_long says so of a value given to a flag too.
      if (entry->value == ValueKind::kNone)
        usage_error(settings, "option '--%s' doesn't allow an argument", entry->name);
      if (optopt >= 256) usage_error(settings, "option '--%s' requires an argument", entry->name);
      usage_error(settings, "option requires an argument -- '%c'", optopt);
    }
    take_option(settings, *entry_of(set, value), optarg);
  }

  // getopt_long has moved the FILEs behind the options by now, so they are the words from optind
  // to the end.
  finish_command_settings(settings, {words + optind, static_cast<std::size_t>(count - optind)});
  // True when optind has reached count. Standard input cannot stand in for a missing FILE here, as
  // there would be nothing to rewrite.
  if (settings.mode == Mode::kInPlace && optind + 1 > count)
    usage_error(settings, "no FILE to rewrite in place");
  // optind counts from the command, argv from the program. In "txtidy swapsy --find=a f" the FILE
  // is words[2], so optind is 2 and the result 3, its place in argv.
  return optind + 1;
}
