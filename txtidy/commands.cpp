// The six commands: each one's options and the call of its program's
// transformation with the settings they give.
#include <cstring>

#include "brkmul/brkmul.h"
#include "brkmul/rewrite.h"
#include "colfill/colfill.h"
#include "frame/vectors.h"
#include "margap/margap.h"
#include "txtidy/tidy.h"

namespace {

// The gaplin, swapsy, cuegap and margap tables copy this one entry, so its range and default stand
// in a single place; the brkmul and colfill tables leave it out.
constexpr Option kBufferSizeOption{
    OptionId::kLineBuffer,
    "buffer-size",
    0,
    ValueKind::kNumber,
    "N",
    kBufferSize.low,
    kBufferSize.high,
    kBufferSize.fallback,
    "the line buffer of the program; checked, but it bounds no line"};

// The percentage is taken of the line length: with 80 and 50, a line of up to 40 characters is
// short. A short length displaces that sum, and because 0 is a valid value for it, the entry has
// no default rather than a default of 0.
constexpr Option kGaplinOptions[] = {
    {OptionId::kLineLength, "line-length", 'l', ValueKind::kNumber, "N", kGaplinLength.low,
     kGaplinLength.high, kGaplinLength.fallback, "the length of a full line; 0: no line is short"},
    {OptionId::kPercent, "percent", 's', ValueKind::kNumber, "N", kGaplinPercent.low,
     kGaplinPercent.high, kGaplinPercent.fallback,
     "a line of at most N percent of the line length is short"},
    {OptionId::kShortLength, "short-length", 'n', ValueKind::kNumber, "N", 0, 32767, kNoDefault,
     "a line of at most N characters is short, in place of the percentage"},
    {OptionId::kCountIndent, "count-indent", 'w', ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "white space at the start of a line counts towards its length"},
    kBufferSizeOption,
};

// The backslashes are doubled because the help text is itself a C literal: \\t reaches the screen
// as \t. That --find is needed stands only in its text, as the entry has the same kNoDefault as
// --replace.
constexpr Option kSwapsyOptions[] = {
    {OptionId::kFind, "find", 'f', ValueKind::kText, "TEXT", 0, 0, kNoDefault,
     "the text to find (needed), with C escapes: \\t \\n \\r \\\\ \\xHH"},
    {OptionId::kReplace, "replace", 'r', ValueKind::kText, "TEXT", 0, 0, kNoDefault,
     "what replaces it, with the same escapes; without it the text is deleted"},
    {OptionId::kIgnoreCase, "ignore-case", 'I', ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "the letters a to z match A to Z"},
    kBufferSizeOption,
};

constexpr Option kCuegapOptions[] = {
    {OptionId::kStarts, "starts", 0, ValueKind::kFile, "FILE", 0, 0, kNoDefault,
     "the start strings, one a line; blank lines and lines beginning with REM are skipped "
     "(default cuegap.cfg, when no -s is given either)"},
    {OptionId::kStart, "start", 's', ValueKind::kText, "TEXT", 0, 0, kNoDefault,
     "one more start string, with C escapes; may be repeated"},
    {OptionId::kExact, "exact", 'e', ValueKind::kNone, nullptr, 0, 0, kNoDefault,
     "compare lines and start strings untrimmed, line ends included"},
    kBufferSizeOption,
};

// The bound itself counts as indented: with 5, a line with five leading spaces gets its blank line
// and one with four does not.
constexpr Option kMargapOptions[] = {
    {OptionId::kColumn, "column", 'c', ValueKind::kNumber, "N", kMargapColumn.low,
     kMargapColumn.high, kMargapColumn.fallback,
     "a line with N or more leading spaces is indented"},
    kBufferSizeOption,
};

// With 2, each line end becomes CR LF CR LF, which puts a blank line between lines that had none.
constexpr Option kBrkmulOptions[] = {
    {OptionId::kLineEnds, "line-ends", 'l', ValueKind::kNumber, "N", kBrkmulEols.low,
     kBrkmulEols.high, kBrkmulEols.fallback,
     "CR LF pairs written for each line end; 0 joins the lines"},
};

// The number is a fixed width and not a distance between tab stops: with 4, a tab becomes four
// spaces in whatever column it stands.
constexpr Option kColfillOptions[] = {
    {OptionId::kTabSize, "tab-size", 't', ValueKind::kNumber, "N", kColfillTabSize.low,
     kColfillTabSize.high, kColfillTabSize.fallback,
     "spaces written for each tab; 0 deletes the tabs"},
};

// This signature is shared by the six run functions, so that kCommands can hold them as pointers.
// The value returned is the count that the job prints under -v.
std::int64_t run_gaplin(Run& run, const TidySettings& settings) {
  return separate_short_lines(run, settings.gaplin);
}

// The Swap is static and filled anew on each call, once for each FILE, before swap_lines uses it.
// Two calls must therefore not overlap.
std::int64_t run_swapsy(Run& run, const TidySettings& settings) {
  static Swap swap;
  prepare_swap(swap, settings.swapsy, vector_width());
  return swap_lines(run, swap);
}

std::int64_t run_cuegap(Run& run, const TidySettings& settings) {
  return separate_at_start_strings(run, settings.starts, settings.exact);
}

std::int64_t run_margap(Run& run, const TidySettings& settings) {
  return separate_indented_lines(run, settings.column);
}

// The 0 is no count: the row in kCommands sets counts_pairs_written, and the job counts the CR
// bytes in the output instead. Three line ends rewritten with 2 give six CR bytes, reported as six
// pairs.
std::int64_t run_brkmul(Run& run, const TidySettings& settings) {
  rewrite_line_ends(run.in, run.out, settings.line_ends, vector_width());
  return 0;
}

std::int64_t run_colfill(Run& run, const TidySettings& settings) {
  // The vector paths count tabs in a pass of their own, so only for -v.
  return expand_tabs_with(run.in, run.out, settings.tab_size, nullptr, vector_width(),
                          settings.verbose);
}

}  // namespace

// The rows are positional: each run function must stand beside the options it reads and the words
// for its count, one and many. The last field is given for brkmul alone and is false elsewhere; it
// makes the job print its own count of CR bytes in place of the value the run function returns.
const Command kCommands[6] = {
    {"gaplin", "a blank line after every short line",
     "Insert a blank line after every short line, so that paragraphs whose last line is\n"
     "shorter are set apart.",
     run_gaplin, kGaplinOptions, "blank line inserted", "blank lines inserted"},
    {"swapsy", "every occurrence of a text replaced, or deleted",
     "Replace every occurrence of a text by another, or delete it.", run_swapsy, kSwapsyOptions,
     "occurrence replaced", "occurrences replaced"},
    {"cuegap", "a blank line after every line that begins with a start string",
     "Insert a blank line after every line that begins with one of the start strings.", run_cuegap,
     kCuegapOptions, "blank line inserted", "blank lines inserted"},
    {"margap", "a blank line after every indented line",
     "Insert a blank line after every line whose text begins past a column.", run_margap,
     kMargapOptions, "blank line inserted", "blank lines inserted"},
    {"brkmul", "every line end rewritten as CR LF pairs",
     "Rewrite every line end (CR LF, a lone CR, a lone LF) as N CR LF pairs.", run_brkmul,
     kBrkmulOptions, "CR LF pair written", "CR LF pairs written", true},
    {"colfill", "every tab replaced by spaces", "Replace every tab by a fixed number of spaces.",
     run_colfill, kColfillOptions, "tab replaced", "tabs replaced"},
};

// The match is exact, case included, and an unknown name gives nullptr. The pointer leads into the
// static table, so it stays valid and is not to be freed.
const Command* find_command(const char* name) {
  for (const Command& command : kCommands)
    if (std::strcmp(command.name, name) == 0) return &command;
  return nullptr;
}
