// cuegap's loading and separation on arbitrary bytes, in both modes, with
// every buffer size and text mode, at every vector width the machine has.
// The configuration is made of pieces of the input, so that its start
// strings match, dressed with white bytes, line ends of both kinds or none,
// comments and blank lines. The output is the input as read with the
// reported CR LF pairs put in, where the rule taken whole line by whole line
// puts them: each line compared with each stored string.
#include <cstring>

#include "cuegap/cuegap.h"
#include "frame/vectors.h"
#include "fuzz/fuzz.h"

namespace {

constexpr int kMostStrings = 12;

struct Entry {
  std::uint32_t at;
  std::uint32_t length;
  std::uint8_t dress;  // bits: from the line's start, white before, white after,
                       // comment before, blank line before, CR LF / LF / none
};

std::string make_config(const std::vector<Entry>& entries, std::string_view text) {
  std::string config;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.dress & 8) config += "Rem: a comment\r\n";
    if (e.dress & 16) config += " \t\xff\n";
    if (e.dress & 2) config += " \t";
    std::size_t at = text.empty() ? 0 : e.at % text.size();
    if (e.dress & 1) {
      std::size_t lf = text.rfind('\n', at);
      at = lf == std::string_view::npos ? 0 : lf + 1;
    }
    std::string_view piece = text.substr(at, e.length);
    config += piece.substr(0, piece.find('\n'));  // one configuration line
    if (e.dress & 4) config += "  ";
    bool last = i + 1 == entries.size();
    switch ((e.dress >> 5) % 3) {
      case 0:
        config += "\r\n";
        break;
      case 1:
        config += "\n";
        break;
      default:
        config += last ? "" : "\n";
        break;
    }
  }
  return config;
}

bool is_comment_line(std::string_view line) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return line.size() >= 3 && upper(line[0]) == 'R' && upper(line[1]) == 'E' &&
         upper(line[2]) == 'M';
}

// The start strings of a configuration as worded: each line that is neither
// blank nor a comment, as read, whatever its length.
std::vector<std::string_view> start_strings(std::string_view config) {
  std::vector<std::string_view> strings;
  for (std::string_view piece : whole_lines(config)) {
    std::string_view line = judged_text(piece);
    if (!is_all_white(line) && !is_comment_line(line)) strings.push_back(line);
  }
  return strings;
}

bool matches(std::string_view line, const std::vector<std::string_view>& strings, bool exact) {
  for (std::string_view s : strings)
    if (exact ? line.starts_with(s) : trimmed(line).starts_with(trimmed(s))) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider draw(data, size);
  int buffer_size = draw.ConsumeIntegralInRange(kBufferSize.low, kBufferSize.high);
  bool exact = draw.ConsumeBool();
  std::vector<Entry> entries(draw.ConsumeIntegralInRange(0, kMostStrings));
  for (Entry& e : entries)
    // Now and then a string longer than an input block, cut from a long line.
    e = {draw.ConsumeIntegral<std::uint32_t>(),
         draw.ConsumeIntegralInRange<std::uint32_t>(
             0, draw.ConsumeIntegral<std::uint8_t>() < 16 ? 2 * kBlockSize : 48),
         draw.ConsumeIntegral<std::uint8_t>()};
  Text text = draw_text(draw);
  const std::string config_bytes = make_config(entries, text.delivered);

  auto strings = start_strings(config_bytes);
  Separated expected = separate_plainly(
      text.delivered, [&](std::string_view line) { return matches(line, strings, exact); });
  // Every vector width this machine has, each held to the plain rule.
  for (VectorWidth width : {VectorWidth::kPlain, VectorWidth::k16, VectorWidth::k32}) {
    if (width > vector_width()) continue;
    std::int64_t inserted = 0;
    std::string out = run_in_memory(kCuegap, text, buffer_size, [&](Run& run) {
      static InStream config;  // a stream block is too large to make for every input
      attach_memory_input(config, config_bytes.data(), config_bytes.size(), false);
      StartStrings starts;
      load_start_strings(config, "fuzz.cfg", starts);
      prepare_start_strings(starts, exact);
      inserted = separate_at_start_strings(run, starts, exact, width);
      free_start_strings(starts);
    });
    require_separated(text, out, inserted, expected);
  }
  return 0;
}
