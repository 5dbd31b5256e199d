// brkmul's rewriting on arbitrary bytes, with every N and text mode. The
// output holds no CR that is not followed by LF and no LF not preceded by CR;
// with N = 1 it holds one pair for each line end of the input (every CR, and
// every LF not right after a CR); and every vector variant the machine has
// writes what the plain rule writes.
#include "brkmul/brkmul.h"
#include "brkmul/rewrite.h"
#include "frame/vectors.h"
#include "fuzz/fuzz.h"

namespace {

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

  auto rewritten = [&](VectorWidth width) {
    return run_in_memory(kBrkmul, text, 0,
                         [&](Run& run) { rewrite_line_ends(run.in, run.out, eols, width); });
  };
  const std::string out = rewritten(VectorWidth::kPlain);
  std::size_t pairs = 0;
  require(has_only_pairs(out, pairs), "a CR without its LF or an LF without its CR");
  if (eols == 1) require(pairs == line_ends(text.delivered), "not one pair for each line end");
  for (VectorWidth width : {VectorWidth::k16, VectorWidth::k32})
    if (width <= vector_width())
      require(rewritten(width) == out, "a vector variant differs from the plain rule");
  return 0;
}
