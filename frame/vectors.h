// Which vector paths a run takes, and which bit instructions: the choices of
// the fast paths, made once a run from what the build compiled and what the
// processor has.
#pragma once

enum class VectorWidth { kPlain = 0, k16 = 16, k32 = 32 };

// The widest vectors this build has paths for (the TXTIDY_VECTORS option).
inline constexpr VectorWidth kBuiltVectors = static_cast<VectorWidth>(TXTIDY_BUILT_VECTORS);

// The widest vectors that both the build and the processor have; the
// processor is asked on the first call only.
VectorWidth vector_width();

// True when the run may take the 32-byte (AVX2) paths, and count bits with
// POPCNT.
inline bool has_wide_vectors() {
  return vector_width() == VectorWidth::k32;
}

// True when the processor has BMI2 and does its PDEP and PEXT in a few
// cycles, as Intel's do and AMD's from Zen 3 on; AMD's before take up to
// hundreds of cycles for them in microcode.
bool has_fast_bit_deposit();
