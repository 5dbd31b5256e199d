// The short find strings' search with 32-byte vectors: compiled for AVX2, and
// called only where the processor has it.
#include "frame/vectors_32.h"
#include "swapsy/short_find.h"

ShortFindPaths short_find_paths_32(std::size_t m, bool fold) {
  return short_find_paths<Vectors32>(m, fold);
}
