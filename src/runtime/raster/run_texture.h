// A texture kept as stretches of one texel per row. A perspective plate of card art is
// mostly flat colour, its texels about forty to a stretch, so this keeps one in about a
// twentieth of the memory of its texels, and draws it as fills.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/image.h"

namespace qv::raster {

struct RunTexture {
  // A row is its stretches left to right, each some literal texels [x0, xf) (the
  // bilinear edges between flat areas, copied from `literal` and laid "over") followed by
  // one texel repeated over [xf, x1); either part may be empty. Clear stretches are left
  // out. Each stretch's literal texels are padded with clear ones to a multiple of four, so
  // that they are drawn four at a time with no tail.
  static constexpr int kLanes = 4;
  static constexpr int kMaxWidth = 65535 - kLanes;  // so that a row's reach fits
  struct Stretch {
    uint16_t x0, xf, x1;
    // Nonzero when every literal texel is opaque and the fill is long enough to lie over
    // the padding: a plain copy of whole vectors.
    uint8_t copy;
    uint8_t lead;     // padding texels before x0 (the rest are after xf)
    uint32_t texel;   // premultiplied
  };
  struct Row {
    uint32_t first;  // its stretches are [rows[y].first, rows[y + 1].first)
    uint32_t lit;    // its first literal texel
    // Pixels a blit of the row writes, literal padding included: within [x0, reach) (for
    // a padding texel, with the pixel it was).
    uint16_t x0, reach;
  };
  // Row y's longest stretch of opaque texels it lays whole, [x0, x1) (empty when none):
  // what a draw under the plate need not lay there first.
  struct Span {
    uint16_t x0 = 0, x1 = 0;
  };
  int w = 0, h = 0;
  PixelBox ink;  // around every stretch: all a blit of it changes
  std::vector<Span> solid;
  std::vector<Row> rows;  // h + 1 of them
  std::vector<Stretch> stretches;
  std::vector<Rgba> literal;
  size_t bytes() const {
    return rows.size() * sizeof(Row) + solid.size() * sizeof(Span) + stretches.size() * sizeof(Stretch) + literal.size() * sizeof(Rgba);
  }
};

// The premultiplied texels of `b` (w x h, row by row) as stretches; empty when `b` is
// wider than kMaxWidth.
RunTexture pack_runs(const Bitmap& b);

// Over the opaque framebuffer with its top-left texel on pixel (dx, dy), within `clip`:
// each texel exactly as an unmodulated blit of the unpacked texture lays it.
void blit_runs(Bitmap& fb, const PixelBox& clip, const RunTexture& t, int dx, int dy);

}  // namespace qv::raster
