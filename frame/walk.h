// The argument walk, shared by all six programs.
#pragma once

#include <span>

#include "frame/program.h"
#include "frame/settings.h"
#include "frame/switches.h"

// Walks the arguments after the program's own name once, left to right, with
// the program's switch table, then completes the record: a missing input name
// outside pipe mode is refused, a missing output name forces quiet mode in
// pipe mode and is derived otherwise, and unset numbers get their defaults.
// Returns only when every argument was accepted.
void parse_arguments(int argc, char** argv, const Program& program,
                     std::span<const Switch> switches, Settings& settings);
