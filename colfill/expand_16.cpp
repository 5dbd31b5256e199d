/*
 * Instantiates the shared 64-byte group expansion for 16-byte vectors.
 */
#include "colfill/expand.h"
#include "colfill/expand_fast.h"
#include "frame/vectors_16.h"

void expand_block_16(const char* p, const char* stop, OutStream& out, std::size_t spaces) {
  expand_block_fast<Vectors16>(p, stop, out, spaces);
}
