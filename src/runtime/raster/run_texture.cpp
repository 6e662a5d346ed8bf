#include "runtime/raster/run_texture.h"

#include <algorithm>
#include <cstring>

#include "runtime/raster/blend.h"
#include "runtime/raster/simd.h"

namespace qv::raster {

namespace {

// Shorter stretches of one texel are cheaper copied than filled.
constexpr int kMinFill = 8;

}  // namespace

RunTexture pack_runs(const Bitmap& b) {
  RunTexture t;
  t.w = b.width, t.h = b.height;
  t.row_first.reserve(size_t(b.height) + 1);
  for (int y = 0; y < b.height; ++y) {
    t.row_first.push_back(uint32_t(t.stretches.size()));
    const Rgba* row = b.pixels.data() + size_t(y) * b.width;
    bool copying = false;
    for (int x = 0; x < b.width;) {
      const uint32_t w = word(row + x);
      const int len = 1 + int(simd::run_of(row + x + 1, w, size_t(b.width - x - 1)));
      if (len >= kMinFill || (w == 0 && len >= 2)) {
        t.stretches.push_back({x, w, false});
        copying = false;
      } else {
        if (!copying) t.stretches.push_back({x, uint32_t(t.literal.size()), true});
        copying = true;
        t.literal.insert(t.literal.end(), row + x, row + x + len);
      }
      x += len;
    }
  }
  t.row_first.push_back(uint32_t(t.stretches.size()));
  t.stretches.shrink_to_fit();
  t.literal.shrink_to_fit();
  return t;
}

void blit_runs(Bitmap& fb, const PixelBox& clip, const RunTexture& t, int dx, int dy) {
  const PixelBox dst = intersected({dx, dy, dx + t.w, dy + t.h}, clip);
  if (dst.empty()) return;
  const int sx0 = dst.x0 - dx, sx1 = dst.x1 - dx;
  for (int y = dst.y0; y < dst.y1; ++y) {
    Rgba* const d = fb.pixels.data() + size_t(y) * fb.width + dx;  // under texel 0
    const RunTexture::Stretch* s = t.stretches.data() + t.row_first[size_t(y - dy)];
    const RunTexture::Stretch* const end = t.stretches.data() + t.row_first[size_t(y - dy) + 1];
    for (; s != end && s->x0 < sx1; ++s) {
      const int x0 = std::max(s->x0, sx0), x1 = std::min(s + 1 != end ? s[1].x0 : t.w, sx1);
      if (x0 >= x1) continue;
      if (s->copy) {
        over_row(d + x0, t.literal.data() + s->texel + (x0 - s->x0), x1 - x0);
        continue;
      }
      const uint32_t w = s->texel, a = w >> 24;
      if (a == 255) {
        simd::fill_words(d + x0, w, size_t(x1 - x0));
      } else if (a != 0) {
        for (int x = x0; x < x1; ++x) put_word<false>(d[x], w, Modulation{});
      }
    }
  }
}

}  // namespace qv::raster
