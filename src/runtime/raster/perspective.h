// A flat plate turned about a horizontal axis and seen in perspective: a texel rectangle
// drawn onto a trapezoid whose top and bottom edges are horizontal and centred on one
// vertical line. The edge widths fix the depth of each edge (width falls as 1 / depth), so
// rows in between land where a turned plane puts them, not where a plain squash would.
// Rows are area-filtered down the plate (a plate seen nearly edge-on folds many texel rows
// into one pixel) and bilinear across it.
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
  std::vector<uint32_t> rb, ga;  // one row of the plate summed down, two channels a word
  std::vector<uint32_t> line;    // that row as texels, halved while much wider than drawn
  std::vector<uint32_t> half;
};

// Pixel bounds the trapezoid can touch.
Rect trapezoid_bounds(const Trapezoid& t);

void draw_perspective(Bitmap& fb, const PixelBox& clip, const Texture& tex, double u0, double v0, double u1,
                      double v1, const Trapezoid& t, const Modulation& mod, PerspectiveScratch& sc);

}  // namespace qv::raster
