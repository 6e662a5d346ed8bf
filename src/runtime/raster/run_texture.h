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
  // Texels [x0, x1) of a row: one texel repeated, or where texels change from one to the
  // next (bilinear edges) copied from `literal` at `texel`. Clear stretches are left out,
  // and a row's stretches are kept kind by kind (their order does not matter: they do not
  // overlap), so that drawing a row is four plain loops.
  enum Kind : uint8_t { Fill, Copy, CopyOver, FillOver };
  static constexpr int kKinds = 4;
  static constexpr int kMaxWidth = 65535;
  struct Stretch {
    uint16_t x0, x1;
    uint32_t texel;  // premultiplied, or the index of the first literal texel
  };
  // Row y's longest stretch of opaque texels it lays whole, [x0, x1) (empty when none):
  // what a draw under the plate need not lay there first.
  struct Span {
    uint16_t x0 = 0, x1 = 0;
  };
  int w = 0, h = 0;
  PixelBox ink;  // around every stretch: all a blit of it changes
  std::vector<Span> solid;
  // Row y's stretches of kind k: [first[kKinds * y + k], first[kKinds * y + k + 1]).
  std::vector<uint32_t> first;
  std::vector<Stretch> stretches;
  std::vector<Rgba> literal;
  size_t bytes() const {
    return first.size() * sizeof(uint32_t) + solid.size() * sizeof(Span) + stretches.size() * sizeof(Stretch) + literal.size() * sizeof(Rgba);
  }
};

// The premultiplied texels of `b` (w x h, row by row) as stretches; empty when `b` is
// wider than kMaxWidth.
RunTexture pack_runs(const Bitmap& b);

// Over the opaque framebuffer with its top-left texel on pixel (dx, dy), within `clip`:
// each texel exactly as an unmodulated blit of the unpacked texture lays it.
void blit_runs(Bitmap& fb, const PixelBox& clip, const RunTexture& t, int dx, int dy);

}  // namespace qv::raster
