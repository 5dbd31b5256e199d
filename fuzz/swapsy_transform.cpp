// swapsy's line loop on arbitrary bytes, with every buffer size, -I and text
// mode. The find string is often a piece of the input, so that it occurs,
// with its letters' cases changed under -I; the replacement is the find
// string itself, empty, as long with other bytes, its last bytes, or other
// bytes. The output and the total must be those of swap_plain, the rule
// itself, whatever the buffer size and at every vector width: each whole
// line searched up to its first zero byte.
// With the find string as its own replacement and no -I, the output is the
// input.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "frame/vectors.h"
#include "fuzz/fuzz.h"
#include "swapsy/swapsy.h"

namespace {

// A pattern's bytes: up to 255, none of them zero, since it is a string.
std::string as_pattern(std::string_view bytes) {
  return std::string(bytes.substr(0, std::min(bytes.find('\0'), kPatternRoom - 1)));
}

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
  switch ((choice >> 1) % 5) {
    case 0:
      replacement = find;
      break;
    case 1:
      replacement = "";
      break;
    case 2:  // as long, with other bytes, so that a replacement out of place shows
      replacement = find;
      for (char& c : replacement) c = static_cast<char>(c == 1 ? 2 : c ^ 1);
      break;
    case 3:  // its last bytes, which a cut leaves as they are
      replacement = find.substr(std::min(find.size(), std::size_t{1} + (cases >> 62)));
      break;
    default:
      replacement = as_pattern(own_replacement);
      break;
  }
  std::memcpy(settings->find.text, find.c_str(), find.size() + 1);
  std::memcpy(settings->replacement.text, replacement.c_str(), replacement.size() + 1);
  settings->find.kind = settings->replacement.kind = PatternKind::kQuoted;

  std::string expected;
  std::int64_t count = swap_plain(*settings, text.delivered, expected);
  auto swap = std::make_unique<Swap>();
  std::string out;
  for (VectorWidth width : {VectorWidth::kPlain, VectorWidth::k16, VectorWidth::k32}) {
    if (width > vector_width()) continue;
    prepare_swap(*swap, *settings, width);
    std::int64_t total = 0;
    out = run_in_memory(kSwapsy, text, buffer_size,
                        [&](Run& run) { total = swap_lines(run, *swap); });
    require(total == count, "the total differs from the plain rule's");
    require(out == expected, "the output differs from the plain rule's");
  }
  if (replacement == find && !settings->ignore_case)
    require(out == text.delivered, "the find string as its own replacement changed the input");
  return 0;
}
