// Brkmul: every end-of-line marker rewritten as N CR LF pairs.
#pragma once

#include <array>
#include <cstdint>

#include "frame/program.h"
#include "frame/settings.h"
#include "frame/switches.h"

// The range and default of -L, which txtidy's --line-ends shares.
inline constexpr NumberRule kBrkmulEols{0, 10, 1, "Number of EOLs must be %d - %d\n"};

struct BrkmulSettings {
  Settings frame;
  std::int16_t eols = kUnset;  // L: CR LF pairs written for each line end found
};

extern const Program kBrkmul;

std::array<Switch, 3> brkmul_switches(BrkmulSettings& settings);

void print_brkmul_echo(const BrkmulSettings& settings);
