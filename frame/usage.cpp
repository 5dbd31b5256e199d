#include "frame/usage.h"

#include <cstdio>

void print_banner(const Program& program) {
  std::fputs(program.banner, stdout);
}

void print_usage(const Program& program) {
  print_banner(program);
  for (const UsageLine& line : program.usage) std::printf(line.format, line.a, line.b, line.c);
}
