#include "frame/vectors.h"

namespace {

// True when the processor has AVX2, BMI2 and POPCNT, as every one with AVX2
// does, and the system saves the AVX registers.
bool processor_has_avx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // The check covers the system's support too: it reads XCR0 as well as CPUID.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

VectorWidth find_vector_width() {
  if (kBuiltVectors == VectorWidth::k32 && !processor_has_avx2()) return VectorWidth::k16;
  return kBuiltVectors;
}

}  // namespace

VectorWidth vector_width() {
  static const VectorWidth width = find_vector_width();
  return width;
}

bool has_fast_bit_deposit() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool fast = [] {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("bmi2")) return false;
    if (__builtin_cpu_is("intel")) return true;
    // Of AMD's with BMI2, Excavator (family 15h) and Zen 1 and 2 (17h) do
    // them in microcode.
    return __builtin_cpu_is("amd") && !__builtin_cpu_is("amdfam15h") &&
           !__builtin_cpu_is("amdfam17h");
  }();
  return fast;
#else
  return false;
#endif
}
