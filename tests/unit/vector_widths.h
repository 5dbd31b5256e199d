// The vector paths that the unit tests run each fast variant with.
#pragma once

#include <vector>

#include "frame/vectors.h"

// The variants this build and this machine have: the plain rule first.
inline std::vector<VectorWidth> widths() {
  std::vector<VectorWidth> all = {VectorWidth::kPlain};
  if (vector_width() >= VectorWidth::k16) all.push_back(VectorWidth::k16);
  if (vector_width() >= VectorWidth::k32) all.push_back(VectorWidth::k32);
  return all;
}

inline const char* name(VectorWidth width) {
  return width == VectorWidth::kPlain ? "plain" : width == VectorWidth::k16 ? "16" : "32";
}
