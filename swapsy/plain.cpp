// The search-and-replace rule as plainly as it can be written: the
// reference that tests and fuzz targets hold swap_lines to.
#include <algorithm>

#include "swapsy/swapsy.h"

std::int64_t swap_plain(const SwapsySettings& settings, std::string_view input, std::string& out) {
  const std::string_view find = settings.find.text;
  const std::string_view replacement = settings.replacement.text;
  auto same = [&settings](char a, char b) {
    auto fold = [&settings](char c) {
      return settings.ignore_case && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    };
    return fold(a) == fold(b);
  };
  std::int64_t total = 0;
  for (std::size_t start = 0; start < input.size();) {
    std::size_t end = std::min(input.find('\n', start), input.size() - 1) + 1;
    std::size_t text_end = std::min(input.find('\0', start), end);
    std::string_view text = input.substr(start, text_end - start);
    for (std::size_t s = 0; s < text.size();) {
      if (text.size() - s >= find.size() &&
          std::equal(find.begin(), find.end(), text.begin() + s, same)) {
        out += replacement;
        s += find.size();
        ++total;
      } else {
        out += text[s++];
      }
    }
    out += input.substr(text_end, end - text_end);
    start = end;
  }
  return total;
}
