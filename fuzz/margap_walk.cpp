// margap's argument walk on arbitrary argument lists.
#include "fuzz/fuzz.h"
#include "margap/margap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_walk<MargapSettings>(data, size, kMargap, margap_switches);
  return 0;
}
