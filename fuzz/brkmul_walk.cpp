// brkmul's argument walk on arbitrary argument lists.
#include "brkmul/brkmul.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_walk<BrkmulSettings>(data, size, kBrkmul, brkmul_switches);
  return 0;
}
