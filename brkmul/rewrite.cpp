/*
 * Applies the line-end rule byte by byte, or hands the work to a vector variant of the requested
 * width.
 */
#include "brkmul/rewrite.h"

void rewrite_line_ends_plain(InStream& in, OutStream& out, int eols) {
  bool after_cr = false;
  while (in.pos < in.end || refill(in)) {
    const char byte = in.block[in.pos++];
    if (byte == '\r' || (byte == '\n' && !after_cr))
      for (int i = 0; i < eols; ++i) put_bytes(out, "\r\n", 2);
    else if (byte != '\n')
      put_byte(out, byte);
    // Outlives the block, so a CR LF split across a refill counts once.
    after_cr = byte == '\r';
  }
}

void rewrite_line_ends(InStream& in, OutStream& out, int eols, VectorWidth width) {
  // A discarded branch needs no definition to link.
  if constexpr (kBuiltVectors >= VectorWidth::k32)
    if (width == VectorWidth::k32) return rewrite_line_ends_32(in, out, eols);
  if constexpr (kBuiltVectors >= VectorWidth::k16)
    if (width == VectorWidth::k16) return rewrite_line_ends_16(in, out, eols);
  rewrite_line_ends_plain(in, out, eols);
}
