// Brkmul: every end-of-line marker rewritten as N CR LF pairs.
#pragma once

#include <array>
#include <cstdint>

#include "frame/program.h"
#include "frame/settings.h"
#include "frame/switches.h"

struct BrkmulSettings {
  Settings frame;
  std::int16_t eols = kUnset;  // L: CR LF pairs written for each line end found
};

extern const Program kBrkmul;

std::array<Switch, 3> brkmul_switches(BrkmulSettings& settings);

void print_brkmul_echo(const BrkmulSettings& settings);
