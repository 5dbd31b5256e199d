/*
 * Writes a program's banner, usage and version texts to a given stream.
 */
#include "frame/usage.h"

#include <cstring>

void print_banner(const Program& program, std::FILE* to) {
  std::fputs(program.banner, to);
}

void print_usage(const Program& program, std::FILE* to) {
  print_banner(program, to);
  // Arguments beyond those a format uses are ignored.
  for (const UsageLine& line : program.usage) std::fprintf(to, line.format, line.a, line.b, line.c);
}

void print_version(const Program& program, std::FILE* to) {
  // Leading line feeds are skipped: "\nAb 1\nText" gives "Ab 1".
  const char* name = program.banner + std::strspn(program.banner, "\n");
  std::fprintf(to, "%.*s\n", static_cast<int>(std::strcspn(name, "\n")), name);
  std::fputs(TXTIDY_SUITE " " TXTIDY_VERSION "\n", to);
}
