// margap's separation on arbitrary bytes, with every buffer size, column and
// text mode: the output is the input as read with the reported CR LF pairs
// put in, and nothing else changed, and the pairs stand where the rule taken
// whole line by whole line puts them, whatever the buffer size.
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
  // Past the column: at least `column` spaces before anything else.
  Separated expected = separate_plainly(text.delivered, [column](std::string_view line) {
    std::size_t spaces = line.find_first_not_of(' ');
    if (spaces == std::string_view::npos) spaces = line.size();
    return spaces >= static_cast<std::size_t>(column);
  });
  require_separated(text, out, inserted, expected);
  return 0;
}
