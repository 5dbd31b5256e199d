// margap's separation on arbitrary bytes, with every buffer size, column and
// text mode: the output is the input as read with the reported CR LF pairs
// put in, and nothing else changed.
#include "fuzz/fuzz.h"
#include "margap/margap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider draw(data, size);
  int buffer_size = draw.ConsumeIntegralInRange(kBufferSize.low, kBufferSize.high);
  int column = draw.ConsumeIntegralInRange(0, 1000);
  Text text = draw_text(draw);

  std::int64_t inserted = 0;
  std::string out = run_in_memory(kMargap, text, buffer_size, [&](Run& run) {
    inserted = separate_indented_lines(run, column);
  });
  require(is_input_with_pairs(text.delivered, out, inserted),
          "the output is not the input with the reported pairs put in");
  require(!has_pair_after_last_line(text.delivered, out, inserted),
          "a pair was put in after the last line");
  return 0;
}
