// gaplin's separation on arbitrary bytes, with every buffer size, both rules
// and their full ranges, -W and text mode: the output is the input as read
// with the reported CR LF pairs put in, where the rule taken line by line
// puts them. The reference judges the percentage rule with the threshold
// S x 0.01 x L in extended precision, which the program replaces by an
// integer test.
#include "fuzz/fuzz.h"
#include "gaplin/gaplin.h"

namespace {

bool is_short_by_threshold(std::size_t m, const GaplinSettings& s) {
  if (s.absolute >= 0) return m <= static_cast<std::size_t>(s.absolute);
  const double hundredth = 0.01;
  long double threshold = static_cast<long double>(s.percent) * hundredth;
  threshold *= static_cast<long double>(s.length);
  return static_cast<long double>(m) <= threshold;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider draw(data, size);
  GaplinSettings settings;
  int buffer_size = draw.ConsumeIntegralInRange(kBufferSize.low, kBufferSize.high);
  settings.frame.buffer_size = static_cast<std::int16_t>(buffer_size);
  settings.percent = draw.ConsumeIntegralInRange<std::int16_t>(1, 100);
  settings.length = draw.ConsumeIntegralInRange<std::int16_t>(0, 1000);
  // -N takes any 16-bit value; below 0 the percentage rule stays in force.
  settings.absolute = draw.ConsumeBool() ? draw.ConsumeIntegral<std::int16_t>() : kUnset;
  settings.count_leading = draw.ConsumeBool();
  Text text = draw_text(draw);

  std::int64_t inserted = 0;
  std::string out = run_in_memory(kGaplin, text, buffer_size, [&](Run& run) {
    inserted = separate_short_lines(run, settings);
  });
  Separated expected = separate_piece_by_piece(
      text.delivered, static_cast<std::size_t>(buffer_size), [&](std::string_view line) {
        std::string_view measured = settings.count_leading ? trimmed_at_end(line) : trimmed(line);
        return is_short_by_threshold(measured.size(), settings);
      });
  require_separated(text, out, inserted, expected);
  return 0;
}
