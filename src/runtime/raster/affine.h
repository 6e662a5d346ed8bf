// Placement of a texture on the framebuffer through an affine map, and the general
// sampler for maps that are not a whole-pixel translation (turned or sheared draws, and
// scaled draws the resampler does not take on): bilinear, in 16.16 fixed point.
#pragma once
#include <cmath>

#include "runtime/geometry.h"
#include "runtime/image.h"
#include "runtime/raster/blend.h"
#include "runtime/raster/texture.h"

namespace qv::raster {

// Texel-to-pixel mapping: X = a*u + b*v + e, Y = c*u + d*v + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  bool finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
           std::isfinite(f);
  }
};

// Sine and cosine of a counterclockwise angle, exact at quarter turns so that rotated art
// lands on whole pixels.
void turn(double deg, double& s, double& c);

// A texture of `texel_scale` texels per logical unit, whose texel point (ox, oy) * scale
// lands on logical (x, y), scaled and then turned counterclockwise there; output in units
// of `out_scale` per logical unit. Screen y points down, so counterclockwise is -y.
Affine place(double out_scale, double texel_scale, double x, double y, double xs, double ys, double rot, double ox,
             double oy);

// Bounds of the texel rectangle [u0,u1) x [v0,v1) once mapped.
Rect mapped_bounds(const Affine& m, double u0, double v0, double u1, double v1);

bool is_translation(const Affine& m);

// Draws texel rectangle [u0,u1) x [v0,v1) of `tex` through `m`: whole-pixel blit when
// the mapping is a pure translation, bilinear sampling otherwise.
void draw_texture(Bitmap& fb, const PixelBox& clip, const Texture& tex, double u0, double v0, double u1, double v1,
                  const Affine& m, const Modulation& mod);

}  // namespace qv::raster
