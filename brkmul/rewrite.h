// Brkmul's rewriting: every CR, and every LF that does not directly follow a
// CR, replaced by `eols` (0 to 10) CR LF pairs. The plain rule and its fast
// variants, which must write the same bytes.
#pragma once

#include "frame/stream.h"
#include "frame/vectors.h"

// The rule, byte by byte (rewrite.cpp).
void rewrite_line_ends_plain(InStream& in, OutStream& out, int eols);

// The same 64 bytes at a time, with 16-byte and 32-byte vectors
// (rewrite_16.cpp, rewrite_32.cpp); each exists only where the build has its
// width, and runs only where the processor has it too.
void rewrite_line_ends_16(InStream& in, OutStream& out, int eols);
void rewrite_line_ends_32(InStream& in, OutStream& out, int eols);

// Rewrites with the variant of `width`, which the build and the processor
// must have: at most vector_width().
void rewrite_line_ends(InStream& in, OutStream& out, int eols, VectorWidth width);
