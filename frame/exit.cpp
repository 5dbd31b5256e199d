// fail() alone: the fuzz targets link one of their own in place of this file.
#include <cstdlib>

#include "frame/fail.h"

void fail(int status) {
  std::exit(status);
}
