// cuegap's argument walk on arbitrary argument lists, with its text switch
// for the configuration's name and the default name put in after the walk.
#include <cstring>

#include "cuegap/cuegap.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_walk<CuegapSettings>(data, size, kCuegap, cuegap_switches, {}, [](CuegapSettings& s) {
    complete_cuegap_settings(s);
    std::size_t length = strnlen(s.config, sizeof s.config);
    require(length > 0 && length < sizeof s.config, "no configuration name after the walk");
  });
  return 0;
}
