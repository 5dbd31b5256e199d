// brkmul's rewriting on arbitrary bytes, with every N and text mode. The
// output holds no CR that is not followed by LF and no LF not preceded by CR;
// with N = 1 it holds one pair for each line end of the input (every CR, and
// every LF not right after a CR); and it is what the rule gives byte by byte.
#include <algorithm>

#include "brkmul/brkmul.h"
#include "fuzz/fuzz.h"

namespace {

std::string rewritten_byte_by_byte(std::string_view in, int eols) {
  std::string pairs;
  for (int i = 0; i < eols; ++i) pairs += "\r\n";
  std::string out;
  out.reserve(in.size());
  // The bytes other than CR and LF go over in runs.
  for (std::size_t at = 0; at < in.size();) {
    std::size_t end = std::min(in.find_first_of("\r\n", at), in.size());
    out.append(in.substr(at, end - at));
    if (end == in.size()) break;
    if (in[end] == '\r' || end == 0 || in[end - 1] != '\r') out += pairs;
    at = end + 1;
  }
  return out;
}

std::size_t line_ends(std::string_view in) {
  std::size_t ends = 0;
  for (std::size_t i = 0; i < in.size(); ++i)
    if (in[i] == '\r' || (in[i] == '\n' && (i == 0 || in[i - 1] != '\r'))) ++ends;
  return ends;
}

// Every CR is followed by LF and every LF preceded by CR; returns the pairs.
bool has_only_pairs(std::string_view out, std::size_t& pairs) {
  pairs = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\r') {
      if (i + 1 == out.size() || out[i + 1] != '\n') return false;
      ++pairs;
      ++i;
    } else if (out[i] == '\n') {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider draw(data, size);
  int eols = draw.ConsumeIntegralInRange(0, 10);
  Text text = draw_text(draw);

  std::string out =
      run_in_memory(kBrkmul, text, 0, [&](Run& run) { rewrite_line_ends(run.in, run.out, eols); });
  std::size_t pairs = 0;
  require(has_only_pairs(out, pairs), "a CR without its LF or an LF without its CR");
  if (eols == 1) require(pairs == line_ends(text.delivered), "not one pair for each line end");
  require(out == rewritten_byte_by_byte(text.delivered, eols),
          "the output differs from the rule byte by byte");
  return 0;
}
