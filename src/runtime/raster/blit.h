// Whole-pixel drawing onto the opaque framebuffer: texture blits, filled boxes, glyph masks.
#pragma once
#include "runtime/font.h"
#include "runtime/geometry.h"
#include "runtime/image.h"
#include "runtime/raster/blend.h"
#include "runtime/raster/run_texture.h"
#include "runtime/raster/texture.h"

namespace qv::raster {

// Pixels a later draw lays whole, one stretch a row: row y's [dx + span[y - dy].x0,
// dx + span[y - dy].x1), within the box that draw is clipped to (rows of `span` from dy
// on cover it). What is drawn there first is never seen.
struct Holes {
  const RunTexture::Span* span = nullptr;
  int dx = 0, dy = 0;
  PixelBox within{};
};

// Texels `src` of `tex`, one texel to one pixel, offset by (dx, dy), within `clip`, and
// outside `holes` when given. With run tables, transparent stretches are skipped and
// opaque ones copied. `cold`: the framebuffer's rows are likely out of the nearer caches
// (a repaint larger than they are), so short rows' lines are asked for ahead.
void blit(Bitmap& fb, const PixelBox& clip, const Texture& tex, const PixelBox& src, int dx, int dy,
          const Modulation& m, const Holes* holes = nullptr, bool cold = false);

// Straight-alpha colour over the pixel-space box [l, r) x [t, b), with fractional edges
// weighted by coverage.
void fill(Bitmap& fb, const PixelBox& clip, double l, double t, double r, double b, Rgba color);

// Boxes [l, r) x [t, b) of one colour (its alpha unused) at their own alphas, drawn in turn: exactly fill() of
// each in order, in one pass over the rows (a pixel's blends follow one another while it is
// in a register). At most kMaxBands.
struct Band {
  double t = 0, b = 0;
  uint8_t a = 0;
};
inline constexpr int kMaxBands = 32;
// The lane kernels the rows may take, each leaving the same bytes: the best the machine has,
// the portable one (the only one off x86, as on the web), or SSE2 alone.
enum class BandLanes { Best, Portable, Sse2 };
void fill_bands(Bitmap& fb, const PixelBox& clip, double l, double r, const Band* bands, int n, Rgba color,
                BandLanes lanes = BandLanes::Best);

// A glyph mask in a straight colour at a whole-pixel position.
void blit_mask(Bitmap& fb, const PixelBox& clip, const Font::Glyph& g, int gx, int gy, Rgba color);

}  // namespace qv::raster
