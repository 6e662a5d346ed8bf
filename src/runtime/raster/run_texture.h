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
  // A row is its stretches left to right, each one texel repeated over [x0, xf) and then
  // the literal texels [xf, x1) up to the next fill or gap (the bilinear edges between
  // flat areas, laid "over" from `literal`); either part may be empty. Clear stretches are
  // left out. A stretch's literal texels are padded with clear ones to a multiple of four,
  // so that they are drawn four at a time with no tail.
  static constexpr int kLanes = 4;
  static constexpr int kMaxWidth = 65535 - kLanes;  // so that a row's reach fits
  struct Stretch {
    uint16_t x0, xf, x1;
    // Nonzero when every literal texel is opaque and the padding is under an opaque fill:
    // a plain copy of whole vectors.
    uint8_t copy;
    uint8_t lead;    // padding texels before xf (the rest are after x1)
    uint32_t texel;  // premultiplied
  };
  struct Row {
    uint32_t first;  // its stretches are [rows[y].first, rows[y + 1].first)
    uint32_t lit;    // its first literal texel
    // The pixels a blit of the row writes, padding included (a clear texel's with the
    // pixel it was): [x0, reach).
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
RunTexture pack_runs(const Rgba* px, int w, int h);
inline RunTexture pack_runs(const Bitmap& b) { return pack_runs(b.pixels.data(), b.width, b.height); }

// Over the opaque framebuffer with its top-left texel on pixel (dx, dy), within `clip`:
// each texel exactly as an unmodulated blit of the unpacked texture lays it. `far`: the
// framebuffer's rows are likely in memory (a repaint much larger than the caches), so the
// pixels of the rows ahead are asked for.
void blit_runs(Bitmap& fb, const PixelBox& clip, const RunTexture& t, int dx, int dy, bool far = false);

}  // namespace qv::raster
