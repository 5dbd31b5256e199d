// colfill's argument walk on arbitrary argument lists.
#include "colfill/colfill.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_walk<ColfillSettings>(data, size, kColfill, colfill_switches);
  return 0;
}
