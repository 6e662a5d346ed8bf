// Premultiplied texels as the raster stages read them, with optional per-row run tables
// that let a blit copy opaque stretches and skip clear ones.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/raster/run_texture.h"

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
  // Rows [y0, y1) whose longest opaque run is the same [x0, x1), top to bottom: what a
  // plain blit surely covers, in a few boxes (a card's straight sides make one).
  struct Cover {
    int y0, y1, x0, x1;
  };
  std::vector<Cover> cover;
  int blended = 0;  // texels neither clear nor opaque, counted with the runs
  // The box around every texel that is not clear, with the runs (empty when all are):
  // all a blit of the texture can change.
  PixelBox ink;
  // The texels composited over one opaque colour, made on demand for draws with nothing
  // but that colour under them (see flattened). Derived from the texels like the runs,
  // and dropped with them.
  mutable std::shared_ptr<const Texture> flat;
  mutable Rgba flat_under{};
  // The texels as stretches (see packed_copy), made on demand like `flat` and dropped with
  // the runs; `pack_tried` once it was looked at, made or not.
  mutable std::shared_ptr<const RunTexture> packed;
  mutable bool pack_tried = false;
  // New with each build of the runs: with the address, which texels a copy made from them
  // was made of (0: none built yet).
  uint64_t serial = 0;
  bool has_runs() const { return row_runs.size() == size_t(h) + 1; }
  PixelBox inked() const { return has_runs() ? ink : PixelBox{0, 0, w, h}; }
};

// Fills in the run tables of `t` from its texels (and forgets its composited copy).
void build_runs(Texture& t);

// Whether a draw of `t` over a plain colour is better copied from a composited copy than
// blended: a large share of its texels is partly transparent. Small textures only, since
// the copy doubles their memory.
bool worth_flattening(const Texture& t);
// `t` (with runs) over the opaque colour `under`, every texel opaque, exactly as
// blitting it onto pixels of that colour makes them. Kept with `t` until its texels change.
const Texture& flattened(const Texture& t, Rgba under);

// `t` as stretches of one texel, for a repaint of a box larger than the caches: a card's
// face is a few flat colours, so its stretches are a small part of its texels' bytes and
// are laid mostly by stores, without the reads a copy of the texels makes. Made the first
// time it is asked for; nullptr when `t` is small (its copy is cheap) or not flat enough.
const RunTexture* packed_copy(const Texture& t);

// Half the size, each texel the rounded mean of the (up to) four under it.
Texture halve(const Texture& t);

}  // namespace qv::raster
