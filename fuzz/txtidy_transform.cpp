// txtidy's commands on arbitrary bytes: each command's options set through
// txtidy's own table, anywhere in their ranges, and the output held to the
// rule of its program taken plainly, as the programs' targets hold theirs.
#include <cstdio>

#include "brkmul/brkmul.h"
#include "fuzz/fuzz.h"
#include "txtidy/options.h"

namespace {

// The option of `command` whose long name is `name`.
const Option& option_of(const Command& command, const char* name) {
  // An unknown name is a fault, so callers can use the returned reference without a check; it
  // points into the command's own option list.
  for (const Option& option : command.options)
    if (std::strcmp(option.name, name) == 0) return option;
  fuzz_fault("no such option");
}

// Sets every option of the command that takes a number, or a flag, or not.
void draw_options(FuzzedDataProvider& draw, TidySettings& settings) {
  // An option that is passed over keeps the value start_command left. One that takes text is never
  // set here, even when its draw says yes; the target sets those it needs afterwards.
  for (const Option& option : settings.command->options) {
    if (!draw.ConsumeBool()) continue;
    if (option.value == ValueKind::kNone) {
      take_option(settings, option, nullptr);
    } else if (option.value == ValueKind::kNumber) {
      // Room for any 32-bit int: at most 11 characters with the sign, and the zero byte.
      char value[16];
      std::snprintf(value, sizeof value, "%d",
                    draw.ConsumeIntegralInRange(option.low, option.high));
      take_option(settings, option, value);
    }
  }
}

// A text without zero bytes and backslashes, of 1 to `most` bytes.
std::string draw_plain_text(FuzzedDataProvider& draw, std::size_t most) {
  // Callers pass the result on through c_str(), where a zero byte would cut it short. Erasing can
  // empty the text, hence the "a".
  std::string text = draw.ConsumeRandomLengthString(most);
  std::erase(text, '\0');
  std::erase(text, '\\');
  return text.empty() ? "a" : text;
}

// Each CR, and each LF not right after a CR, becomes `eols` CR LF pairs; the LF of a CR LF adds
// nothing. With eols 2, "a\r\n\nb" gives a, four pairs, b: two for the CR, two for the second LF.
std::string rewritten_plainly(std::string_view in, int eols) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\r' || (in[i] == '\n' && (i == 0 || in[i - 1] != '\r')))
      for (int k = 0; k < eols; ++k) out += "\r\n";
    else if (in[i] != '\n')
      out += in[i];
  }
  return out;
}

// A tab gives tab_size spaces wherever it stands, with no tab stops: at size 4, "a\tb" has four
// spaces between its letters, not three.
std::string expanded_plainly(std::string_view in, int tab_size) {
  std::string out;
  for (char c : in)
    out += c == '\t' ? std::string(static_cast<std::size_t>(tab_size), ' ') : std::string(1, c);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider draw(data, size);
  static TidySettings settings;
  // The record is static and still holds the previous input's start strings, so they are freed
  // before the reset overwrites it.
  free_start_strings(settings.starts);
  settings = {};
  const Command& command = kCommands[draw.ConsumeIntegralInRange<std::size_t>(0, 5)];
  // Comes before draw_options, which reads the options through settings.command.
  start_command(settings, command);
  draw_options(draw, settings);
  const std::string name = command.name;
  if (name == "swapsy") {
    take_option(settings, option_of(command, "find"), draw_plain_text(draw, 8).c_str());
    if (draw.ConsumeBool())
      take_option(settings, option_of(command, "replace"), draw_plain_text(draw, 20).c_str());
  }
  if (name == "cuegap") {
    for (int n = draw.ConsumeIntegralInRange(1, 4); n > 0; --n) {
      std::string start = draw_plain_text(draw, 6);
      if (!is_blank(start.c_str()))
        take_option(settings, option_of(command, "start"), start.c_str());
    }
    // Every drawn start string may have been blank and skipped; this keeps the list from being
    // empty.
    if (settings.starts.count == 0) take_option(settings, option_of(command, "start"), "a");
  }
  finish_command_settings(settings, {});
  // txtidy reads every byte as it is.
  Text text = draw_text(draw);
  // draw_text may have chosen text mode, where `delivered` lacks some bytes. Both fields change
  // together, since the references below read `delivered`.
  text.text_mode = false;
  text.delivered = text.bytes;
  // colfill's vector paths count tabs only when the count is printed.
  settings.verbose = draw.ConsumeBool();

  // Pairs put in, replacements or tabs, depending on the command; brkmul's is not compared.
  std::int64_t count = 0;
  std::string out = run_in_memory(kBrkmul, text, kBufferSize.high,
                                  [&](Run& run) { count = command.transform(run, settings); });
  std::string_view in = text.delivered;
  if (name == "gaplin") {
    require_separated(
        text, out, count, separate_plainly(in, [&](std::string_view line) {
          // Measured with gaplin's own functions, so this compares where the pairs go; gaplin's
          // own target checks the measure by separate decoding.
          return is_short(measured_length(line.data(), line.size(), settings.gaplin.count_leading),
                          settings.gaplin);
        }));
  } else if (name == "cuegap") {
    require_separated(text, out, count, separate_plainly(in, [&](std::string_view line) {
                        return begins_with_start_string_plainly(line.data(), line.size(),
                                                                settings.starts);
                      }));
  } else if (name == "margap") {
    require_separated(text, out, count, separate_plainly(in, [&](std::string_view line) {
                        std::size_t spaces = line.find_first_not_of(' ');
                        // A line of spaces alone, or an empty one, counts its whole length; npos
                        // itself would pass every column.
                        if (spaces == std::string_view::npos) spaces = line.size();
                        return spaces >= static_cast<std::size_t>(settings.column);
                      }));
  } else if (name == "swapsy") {
    std::string expected;
    std::int64_t total = swap_plain(settings.swapsy, in, expected);
    require(count == total && out == expected, "txtidy swapsy differs from the plain rule");
  } else if (name == "brkmul") {
    require(out == rewritten_plainly(in, settings.line_ends),
            "txtidy brkmul differs from the plain rule");
  } else {
    require(out == expanded_plainly(in, settings.tab_size),
            "txtidy colfill differs from the plain rule");
    require(!settings.verbose || count == std::count(in.begin(), in.end(), '\t'),
            "txtidy colfill miscounts its tabs");
  }
  return 0;
}
