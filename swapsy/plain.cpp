// The search-and-replace rule as plainly as it can be written: the
// reference that tests and fuzz targets hold the fast search and swap_lines
// to.
#include "swapsy/search.h"
#include "swapsy/swapsy.h"

std::size_t find_first_plain(std::string_view find, std::string_view text, std::size_t from,
                             bool ignore_case) {
  auto fold = [ignore_case](char c) {
    return ignore_case && c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
  };
  // Testing `s` against the size first keeps the unsigned subtraction from wrapping when `from`
  // lies past the end.
  for (std::size_t s = from; s < text.size() && text.size() - s >= find.size(); ++s) {
    std::size_t k = 0;
    while (k < find.size() && fold(text[s + k]) == fold(find[k])) ++k;
    if (k == find.size()) return s;
  }
  return kNotFound;
}

// `find` must not be empty, since `done` moves on only by its length.
std::int64_t swap_plain(const SwapsySettings& settings, std::string_view input, std::string& out) {
  const std::string_view find = settings.find.text;
  const std::string_view replacement = settings.replacement.text;
  std::int64_t total = 0;
  for (std::size_t start = 0; start < input.size();) {
    std::size_t end = input.find('\n', start);
    end = end == std::string_view::npos ? input.size() : end + 1;
    std::string_view line = input.substr(start, end - start);
    // Without a zero byte, find gives npos and the text is the whole line, line feed included;
    // otherwise the bytes from the zero on are copied unsearched.
    std::string_view text = line.substr(0, line.find('\0'));
    std::size_t done = 0;
    for (std::size_t s = find_first_plain(find, text, 0, settings.ignore_case); s != kNotFound;
         s = find_first_plain(find, text, done, settings.ignore_case)) {
      out += text.substr(done, s - done);
      out += replacement;
      // Resuming past the match prevents overlaps: "aa" in "aaa" matches at 0, `done` becomes 2,
      // and the last byte is copied as it is.
      done = s + find.size();
      ++total;
    }
    out += line.substr(done);
    start = end;
  }
  return total;
}
