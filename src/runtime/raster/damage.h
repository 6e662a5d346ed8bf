// Damage merging: the boxes a frame repaints, from the boxes of the commands that changed.
// Few boxes keep the per-box cost (a background fill, a walk of the display list, one
// upload call in the presenter) small; merging too eagerly repaints pixels nobody changed.
#pragma once
#include <vector>

#include "runtime/geometry.h"

namespace qv::raster {

inline constexpr int kMaxDirtyBoxes = 8;

// Joins boxes that overlap or nearly touch, then the cheapest pairs until at most
// kMaxDirtyBoxes are left; when they still cover most of `screen`, the screen itself. The
// boxes out cover the boxes in and do not overlap.
void merge_damage(std::vector<PixelBox>& boxes, const PixelBox& screen);

}  // namespace qv::raster
