// gaplin's separation on arbitrary bytes, with every buffer size, both rules
// and their full ranges, -W and text mode, at every vector width: the output
// is the input as read with the reported CR LF pairs put in, where the rule
// taken whole line by whole line puts them. The reference judges the percentage rule with the
// threshold S x 0.01 x L in extended precision, which the program replaces
// by an integer test, and counts characters by decoding code points.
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

// The characters of valid UTF-8 text, decoded code point by code point, or
// the bytes of any other text.
std::size_t length_of(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++characters) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t size = lead < 0x80       ? 1
                       : lead >> 5 == 6  ? 2
                       : lead >> 4 == 14 ? 3
                       : lead >> 3 == 30 ? 4
                                         : 0;
    if (size == 0 || i + size > text.size()) return text.size();
    char32_t code = size == 1 ? lead : lead & (0x7F >> size);
    for (std::size_t k = 1; k < size; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if (next >> 6 != 2) return text.size();
      code = code << 6 | (next & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[size] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return text.size();
    i += size;
  }
  return characters;
}

// The counts and checks of every width on `text`, the checks alone and as
// in a block before bytes of slack that are no part of it.
void require_every_width_checks(std::string_view text) {
  const bool plain = is_valid_utf8_plain(text.data(), text.size());
  const std::size_t leads = count_leads_plain(text.data(), text.size());
  const bool ascii = is_ascii_plain(text.data(), text.size());
  std::string block(text);
  block.append(64, '\x80');
  for (VectorWidth width : {VectorWidth::k16, VectorWidth::k32}) {
    if (width > vector_width()) continue;
    require(count_leads_with(width, text.data(), text.size()) == leads,
            "a vector width's count of lead bytes differs from the plain rule");
    require(is_ascii_with(width, text.data(), text.size()) == ascii,
            "a vector width's test of ASCII differs from the plain rule");
    require(is_valid_utf8_with(width, text.data(), text.size()) == plain,
            "a vector width's UTF-8 check differs from the plain rule");
    require(is_valid_utf8_in_block_with(width, block.data(), text.size()) == plain,
            "a vector width's UTF-8 check in a block differs from the plain rule");
  }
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
  Separated expected = separate_plainly(text.delivered, [&](std::string_view line) {
    std::string_view measured = settings.count_leading ? trimmed_at_end(line) : trimmed(line);
    return is_short_by_threshold(length_of(measured), settings);
  });
  require_separated(text, out, inserted, expected);
  // The same with the separation paths of every width this machine has.
  for (VectorWidth width : {VectorWidth::kPlain, VectorWidth::k16, VectorWidth::k32}) {
    if (width >= vector_width()) continue;
    std::string narrower = run_in_memory(kGaplin, text, buffer_size, [&](Run& run) {
      inserted = separate_short_lines(run, settings, width);
    });
    require_separated(text, narrower, inserted, expected);
  }
  require_every_width_checks(text.delivered);
  for (std::string_view line : whole_lines(text.delivered)) require_every_width_checks(line);
  return 0;
}
