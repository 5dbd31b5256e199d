// Which vector paths a run takes: chosen once a run, from what the build
// compiled and what the processor has, and the one way instruction sets are
// chosen in this project.
//
//   - A build compiles up to three widths of every vector loop (the
//     TXTIDY_VECTORS option, cmake/vectors.cmake): plain, 16 bytes (SSE2)
//     and 32 bytes (AVX2 with BMI2 and POPCNT). The plain build is that
//     option, not a compiler macro taken away.
//   - A loop is written once over the traits type V of vector_traits.h, in a
//     header included only by the per-width sources NAME_16.cpp and
//     NAME_32.cpp, which txtidy_vector_source adds and compiles for their
//     instructions. The plain rule sits beside it in shared code, which
//     holds no intrinsics and tests no instruction-set macro.
//   - Each module has one table of its paths by width, a function of a
//     VectorWidth (separation_paths, short_find_paths_16/_32 through
//     prepare_swap, rewrite_line_ends), and takes kernels only from there.
//   - main asks vector_width() once and hands the width to the
//     transformation, which hands it to the table.
// A module adds a kernel by declaring NAME_plain, NAME_16 and NAME_32 in its
// header, defining the two vector forms in its per-width sources, and
// choosing among them in its table with `if constexpr (kBuiltVectors >= ...)`
// and the width, as separation_paths does.
#pragma once

enum class VectorWidth { kPlain = 0, k16 = 16, k32 = 32 };

// The widest vectors this build has paths for (the TXTIDY_VECTORS option).
inline constexpr VectorWidth kBuiltVectors = static_cast<VectorWidth>(TXTIDY_BUILT_VECTORS);

// The widest vectors that both the build and the processor have; the
// processor is asked on the first call only.
VectorWidth vector_width();

// True when the processor has BMI2 and does its PDEP and PEXT in hardware,
// as Intel's do and AMD's from Zen 3 on; AMD's before do them in microcode,
// far slower than the plain way.
bool has_fast_bit_deposit();
