// colfill's tab expansion on arbitrary bytes, with every tab size, text mode
// and, now and then, the running count line: the output holds no tab, is
// longer by (tab size - 1) x tabs, and is the input with each tab replaced;
// the count line ends showing the number of tabs; and every vector variant
// the machine has writes what the plain rule writes.
#include <algorithm>
#include <cstdio>

#include "colfill/colfill.h"
#include "frame/vectors.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider draw(data, size);
  int tab_size = draw.ConsumeIntegralInRange(0, 200);
  bool counted = draw.ConsumeBool();
  Text text = draw_text(draw);

  static std::FILE* console = std::fopen("/dev/null", "w");
  static CountLine count_line;
  if (counted) start_count_line(count_line, console);
  std::string out = run_in_memory(kColfill, text, 0, [&](Run& run) {
    expand_tabs(run.in, run.out, tab_size, counted ? &count_line : nullptr);
  });

  const std::string& in = text.delivered;
  auto tabs = static_cast<std::size_t>(std::count(in.begin(), in.end(), '\t'));
  require(out.find('\t') == std::string::npos, "a tab is left in the output");
  require(out.size() + tabs == in.size() + static_cast<std::size_t>(tab_size) * tabs,
          "the output is not longer by (tab size - 1) x tabs");
  std::string expected;
  for (std::size_t at = 0; at <= in.size();) {
    std::size_t tab = std::min(in.find('\t', at), in.size());
    expected.append(in, at, tab - at);
    if (tab < in.size()) expected.append(static_cast<std::size_t>(tab_size), ' ');
    at = tab + 1;
  }
  require(out == expected, "the output is not the input with each tab replaced");
  if (counted) {
    std::string shown = kCountPrefix + std::to_string(tabs) + "\r";
    require(count_line.count == static_cast<std::int64_t>(tabs) &&
                std::string_view(count_line.text, count_line.length) == shown,
            "the count line does not show the number of tabs");
  }
  for (VectorWidth width : {VectorWidth::kPlain, VectorWidth::k16, VectorWidth::k32}) {
    if (width > vector_width()) continue;
    std::string quiet = run_in_memory(kColfill, text, 0, [&](Run& run) {
      expand_tabs_with(run.in, run.out, tab_size, nullptr, width);
    });
    require(quiet == expected, "a vector variant differs from the plain rule");
  }
  return 0;
}
