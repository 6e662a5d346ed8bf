// Premultiplied texels as the raster stages read them, with optional per-row run tables
// that let a blit copy opaque stretches and skip clear ones.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/geometry.h"

namespace qv::raster {

// A stretch of one texture row worth drawing: opaque runs are copied, the rest blended.
struct Run {
  int x0 = 0, x1 = 0;
  bool opaque = false;
};

// Textures that are blitted often also carry, per row, the runs that are not fully
// transparent (rows [row_runs[y], row_runs[y + 1]) of `runs`); without them every texel is
// blended.
struct Texture {
  int w = 0, h = 0;
  std::vector<Rgba> px;
  std::vector<uint32_t> row_runs;
  std::vector<Run> runs;
  bool has_runs() const { return row_runs.size() == size_t(h) + 1; }
};

// Fills in the run tables of `t` from its texels.
void build_runs(Texture& t);

// Half the size, each texel the rounded mean of the (up to) four under it.
Texture halve(const Texture& t);

}  // namespace qv::raster
