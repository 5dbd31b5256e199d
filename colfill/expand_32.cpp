// Compiled for AVX2.
#include "colfill/expand.h"
#include "colfill/expand_fast.h"
#include "colfill/expand_steps_32.h"
#include "frame/vectors_32.h"

void expand_block_32(const char* p, const char* stop, OutStream& out, std::size_t spaces) {
  // Sizes 0 and 2 to 8 go by shuffle steps; 1 is left to the byte replacement in
  // expand_block_fast.
  if (spaces != 1 && spaces <= kStepMostSpaces)
    expand_block_by_steps(p, stop, out, spaces);
  else
    expand_block_fast<Vectors32>(p, stop, out, spaces);
}
