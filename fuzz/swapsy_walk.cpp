// swapsy's argument walk on arbitrary argument lists, with its pattern
// handlers and, as main goes on, the find check and the building of the
// patterns' strings. Every refusal of a pattern has status 1.
#include <cstring>

#include "fuzz/fuzz.h"
#include "swapsy/swapsy.h"

namespace {

// A pattern as the walk leaves it: a quoted text within its storage, or a
// code list of codes 0 to 255 with its end inside the storage.
void require_pattern(const Pattern& p) {
  if (p.kind == PatternKind::kQuoted) {
    require(strnlen(p.text, kPatternRoom) < kPatternRoom, "a quoted pattern past its storage");
    return;
  }
  require(p.kind == PatternKind::kCodes, "a pattern of no kind");
  std::size_t n = 0;
  while (n < kPatternRoom && p.codes[n] != kEndOfCodes) {
    require(p.codes[n] >= 0 && p.codes[n] <= 255, "a code outside 0 to 255");
    ++n;
  }
  require(n < kPatternRoom, "a code list without its end");
}

// The text built from a list holds its codes other than 0, in order.
void require_built(const Pattern& p) {
  if (p.kind != PatternKind::kCodes) return;
  std::string expected;
  for (const std::int16_t* code = p.codes; *code != kEndOfCodes; ++code)
    if (*code != 0) expected += static_cast<char>(*code);
  require(expected == p.text, "the built string is not the list's codes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_walk<SwapsySettings>(data, size, kSwapsy, swapsy_switches, {kFailed}, [](SwapsySettings& s) {
    require_pattern(s.find);
    require_pattern(s.replacement);
    check_find_pattern(s);
    build_pattern_string(s.find);
    build_pattern_string(s.replacement);
    require_built(s.find);
    require_built(s.replacement);
    require(s.find.text[0] != '\0', "an empty find string passed");
  });
  return 0;
}
