/*
 * Rewrites with 16-byte vectors; for `eols` 0, kept bytes are copied run by run.
 */
#include "brkmul/rewrite.h"
#include "brkmul/rewrite_fast.h"
#include "frame/vectors_16.h"

void rewrite_line_ends_16(InStream& in, OutStream& out, int eols) {
  rewrite_fast<Vectors16>(in, out, eols, compact_by_runs<Vectors16>);
}
