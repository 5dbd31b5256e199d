// Compiled for AVX2.
#include "brkmul/rewrite.h"
#include "brkmul/rewrite_fast.h"
#include "frame/vectors_32.h"

void rewrite_line_ends_32(InStream& in, OutStream& out, int eols) {
  rewrite_fast<Vectors32>(in, out, eols);
}
