// A flat plate turned about a horizontal axis and seen in perspective: a texel rectangle
// drawn onto a trapezoid whose top and bottom edges are horizontal and centred on one
// vertical line. The edge widths fix the depth of each edge (width falls as 1 / depth), so
// rows in between land where a turned plane puts them, not where a plain squash would.
// Each pixel row is read from the level of the texture halved until the row spans at most
// about one and a half texel rows (a plate seen nearly edge-on folds many into one pixel),
// bilinear down and across the plate.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/image.h"
#include "runtime/raster/blend.h"
#include "runtime/raster/texture.h"

namespace qv::raster {

// In pixels: texel row v0 lands on row y0 at width w0, texel row v1 on row y1 at width w1.
// y0 may lie below y1 (the plate seen upside down).
struct Trapezoid {
  double cx = 0;
  double y0 = 0, w0 = 0;
  double y1 = 0, w1 = 0;
};

// Working rows, kept between calls so a frame allocates nothing.
struct PerspectiveScratch {
  std::vector<uint32_t> line;  // one row of the plate as texels, halved while much wider than drawn
  std::vector<uint32_t> half;
};

// Pixel bounds the trapezoid can touch.
Rect trapezoid_bounds(const Trapezoid& t);

// Texel rectangle [u0, u1) x [v0, v1) of levels[0] (texel units of the full size) onto the
// trapezoid; levels[k] is the texture halved k times, the first ones at least. Each pixel
// is written once: over the opaque framebuffer, or with `store` as the premultiplied texel
// itself, into a clear bitmap that is blitted later with the same result.
void draw_perspective(Bitmap& fb, const PixelBox& clip, const Texture* const* levels, int level_count, double u0,
                      double v0, double u1, double v1, const Trapezoid& t, const Modulation& mod,
                      PerspectiveScratch& sc, bool store = false);

}  // namespace qv::raster
