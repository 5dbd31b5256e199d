#pragma once

#include "frame/program.h"

void print_banner(const Program& program);

// The banner, then the program's usage lines.
void print_usage(const Program& program);
