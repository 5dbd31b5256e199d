// Brkmul: every end-of-line marker rewritten as N CR LF pairs.
#pragma once

#include <array>
#include <cstdint>

#include "frame/program.h"
#include "frame/settings.h"
#include "frame/stream.h"
#include "frame/switches.h"

struct BrkmulSettings {
  Settings frame;
  std::int16_t eols = kUnset;  // L: CR LF pairs written for each line end found
};

extern const Program kBrkmul;

std::array<Switch, 3> brkmul_switches(BrkmulSettings& settings);

void print_brkmul_echo(const BrkmulSettings& settings);

// Copies the input to the output with every CR, and every LF that does not
// directly follow a CR, replaced by `eols` (0 to 10) CR LF pairs. Only whether
// the last byte read was a CR is kept, across blocks too.
void rewrite_line_ends(InStream& in, OutStream& out, int eols);

// The same with 32-byte vectors (AVX2) when `wide`, which needs a machine
// that has them (has_wide_vectors), and otherwise with 16-byte vectors.
void rewrite_line_ends_in(InStream& in, OutStream& out, int eols, bool wide);
