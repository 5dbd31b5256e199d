#include "frame/vectors.h"

bool has_wide_vectors() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // The check covers the system's support too: it reads XCR0 as well as CPUID.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}
