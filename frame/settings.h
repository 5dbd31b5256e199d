// The fields of the settings record that the frame itself reads. A program
// keeps this record as the first member of its own settings.
#pragma once

#include <cstdint>

// A numeric setting that has a default holds this until the end of the walk.
inline constexpr std::int16_t kUnset = -1;

struct Settings {
  char* input = nullptr;   // heap copies of the names; absent until given
  char* output = nullptr;  // or derived
  bool pipe = false;
  bool quiet = false;
  bool quiet_given = false;           // quiet by -Q itself, not only forced by pipe mode
  std::int16_t buffer_size = kUnset;  // in the four line programs
};
