// Whole pixels from doubles, shared by every raster stage. Coordinates that are not numbers
// or absurdly far out land on something harmless rather than overflowing an int.
#pragma once
#include <algorithm>
#include <cmath>

#include "runtime/geometry.h"

namespace qv::raster {

inline int to_int(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// The whole pixels a rectangle touches.
inline PixelBox box_of(const Rect& r) {
  return {to_int(std::floor(r.left)), to_int(std::floor(r.top)), to_int(std::ceil(r.right())),
          to_int(std::ceil(r.bottom()))};
}

}  // namespace qv::raster
