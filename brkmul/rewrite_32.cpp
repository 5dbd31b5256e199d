// Compiled for AVX2.
#include "brkmul/rewrite.h"
#include "brkmul/rewrite_fast.h"
#include "frame/spread_32.h"
#include "frame/vectors_32.h"

namespace {

constexpr Spread kDrop = make_spread(0);

// compact for drop_line_ends by one byte shuffle each eight bytes.
char* compact_by_shuffles(const char* p, std::uint64_t dropped, char* to) {
  return spread_group<0>(p, dropped, _mm_setzero_si128(), kDrop, to);
}

}  // namespace

void rewrite_line_ends_32(InStream& in, OutStream& out, int eols) {
  rewrite_fast<Vectors32>(in, out, eols, compact_by_shuffles);
}
