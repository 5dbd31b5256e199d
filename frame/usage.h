#pragma once

#include <cstdio>

#include "frame/console.h"
#include "frame/program.h"

void print_banner(const Program& program, std::FILE* to = console());

// The banner, then the program's usage lines.
void print_usage(const Program& program, std::FILE* to = console());

// The name line of the banner, then the suite's name and version.
void print_version(const Program& program, std::FILE* to);
