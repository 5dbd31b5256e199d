// gaplin's argument walk on arbitrary argument lists.
#include "fuzz/fuzz.h"
#include "gaplin/gaplin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_walk<GaplinSettings>(data, size, kGaplin, gaplin_switches);
  return 0;
}
