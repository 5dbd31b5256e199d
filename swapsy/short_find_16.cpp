// The short find strings' search with 16-byte vectors (SSE2).
#include "frame/vectors_16.h"
#include "swapsy/short_find.h"

ShortFindPaths short_find_paths_16(std::size_t m, bool fold) {
  return short_find_paths<Vectors16>(m, fold);
}
