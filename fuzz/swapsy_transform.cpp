// swapsy's line loop on arbitrary bytes, with every buffer size, -I and text
// mode. The find string is often a piece of the input, so that it occurs,
// with its letters' cases changed under -I; the replacement is the find
// string itself, empty or other bytes. The output and the total must be
// those of a direct search of each piece the line reader delivers: leftmost
// occurrences that do not overlap, in the text before the piece's first zero
// byte, with a to z taken as A to Z under -I. With the find string as its own
// replacement and no -I, the output is the input.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "fuzz/fuzz.h"
#include "swapsy/swapsy.h"

namespace {

// A pattern's bytes: up to 255, none of them zero, since it is a string.
std::string as_pattern(std::string_view bytes) {
  return std::string(bytes.substr(0, std::min(bytes.find('\0'), kPatternRoom - 1)));
}

char folded(char c, bool ignore_case) {
  return ignore_case && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Knuth, Morris and Pratt over folded bytes: linear, so that long runs of one
// byte cost the reference no more than the program.
struct Search {
  std::string pattern;  // folded
  std::vector<std::size_t> border;
  bool ignore_case;

  Search(std::string_view find, bool ignore) : border(find.size(), 0), ignore_case(ignore) {
    for (char c : find) pattern += folded(c, ignore_case);
    for (std::size_t i = 1, k = 0; i < pattern.size(); ++i) {
      while (k > 0 && pattern[i] != pattern[k]) k = border[k - 1];
      if (pattern[i] == pattern[k]) ++k;
      border[i] = k;
    }
  }

  // Appends `text` with each occurrence replaced; returns their number.
  std::int64_t replace(std::string_view text, std::string_view replacement,
                       std::string& out) const {
    std::int64_t count = 0;
    std::size_t done = 0, k = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = folded(text[i], ignore_case);
      while (k > 0 && c != pattern[k]) k = border[k - 1];
      if (c == pattern[k]) ++k;
      if (k == pattern.size()) {
        std::size_t start = i + 1 - k;
        out.append(text.substr(done, start - done));
        out.append(replacement);
        done = i + 1;
        k = 0;
        ++count;
      }
    }
    out.append(text.substr(done));
    return count;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider draw(data, size);
  auto settings = std::make_unique<SwapsySettings>();
  int buffer_size = draw.ConsumeIntegralInRange(kBufferSize.low, kBufferSize.high);
  settings->ignore_case = draw.ConsumeBool();
  std::uint8_t choice = draw.ConsumeIntegral<std::uint8_t>();
  auto find_at = draw.ConsumeIntegral<std::uint32_t>();
  auto find_length = draw.ConsumeIntegralInRange<std::size_t>(1, 255);
  auto cases = draw.ConsumeIntegral<std::uint64_t>();
  std::string own_find = draw.ConsumeRandomLengthString(8);
  std::string own_replacement = draw.ConsumeRandomLengthString(16);
  Text text = draw_text(draw);

  std::string find;
  if (choice & 1) {  // a piece of the input
    std::string_view in = text.delivered;
    find = as_pattern(in.substr(in.empty() ? 0 : find_at % in.size(), find_length));
  } else {
    find = as_pattern(own_find);
  }
  if (find.empty()) find = "a";
  if (settings->ignore_case)
    for (std::size_t i = 0; i < find.size(); ++i)
      if (((cases >> (i % 64)) & 1) != 0 && std::isalpha(static_cast<unsigned char>(find[i])))
        find[i] = static_cast<char>(find[i] ^ 0x20);
  std::string replacement;
  switch ((choice >> 1) % 3) {
    case 0:
      replacement = find;
      break;
    case 1:
      replacement = "";
      break;
    default:
      replacement = as_pattern(own_replacement);
      break;
  }
  std::memcpy(settings->find.text, find.c_str(), find.size() + 1);
  std::memcpy(settings->replacement.text, replacement.c_str(), replacement.size() + 1);
  settings->find.kind = settings->replacement.kind = PatternKind::kQuoted;

  auto swap = std::make_unique<Swap>();
  prepare_swap(*swap, *settings);
  std::int64_t total = 0;
  std::string out =
      run_in_memory(kSwapsy, text, buffer_size, [&](Run& run) { total = swap_lines(run, *swap); });

  Search search(find, settings->ignore_case);
  std::string expected;
  expected.reserve(out.size());
  std::int64_t count = 0;
  for (std::string_view piece :
       line_pieces(text.delivered, static_cast<std::size_t>(buffer_size))) {
    std::string_view judged = judged_text(piece);
    count += search.replace(judged, replacement, expected);
    expected.append(piece.substr(judged.size()));
  }
  require(total == count, "the total differs from a direct count");
  require(out == expected, "the output differs from a direct replacement");
  if (replacement == find && !settings->ignore_case)
    require(out == text.delivered, "the find string as its own replacement changed the input");
  return 0;
}
