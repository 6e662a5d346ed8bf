#include "runtime/raster/blit.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "runtime/raster/blend.h"

namespace qv::raster {
namespace {

// Rows copied whole and rows walked run by run lay the same: each texel once, within the
// clip, outside the stretch a plate over it lays, at every width a card's edge beside a
// flap takes (a pixel to a few dozen) and at every offset, with lines asked for ahead (a
// full repaint) or not.
TEST(Blit, EachTexelLandsOnceWithinTheClipAndOutsideTheHoles) {
  std::mt19937 rng(11);
  Texture tex;
  tex.w = 48, tex.h = 24;
  tex.px.resize(size_t(tex.w) * tex.h);
  for (int y = 0; y < tex.h; ++y) {
    for (int x = 0; x < tex.w; ++x) {
      // Opaque but for rounded corners on the first and last rows, and a clear margin
      // on one side of a few rows: rows of both paths.
      uint8_t a = 255;
      if ((y < 3 || y >= tex.h - 3) && (x < 3 - std::min(y, tex.h - 1 - y) || x >= tex.w - 3 + std::min(y, tex.h - 1 - y)))
        a = uint8_t(rng() % 2 ? 0 : 128);
      if (y % 7 == 5 && x >= tex.w - 4) a = 0;
      const auto c = uint8_t(rng() % (a + 1u));
      tex.px[size_t(y) * tex.w + x] = a == 0 ? Rgba{0, 0, 0, 0} : Rgba{c, uint8_t(rng() % (a + 1u)), uint8_t(x), a};
    }
  }
  build_runs(tex);
  ASSERT_FALSE(tex.cover.empty());
  std::vector<RunTexture::Span> spans(size_t(tex.h));
  for (RunTexture::Span& s : spans) {
    const int a = int(rng() % 60), b = a + int(rng() % 30);
    s = {uint16_t(a), uint16_t(b)};
  }
  const int dx = 20, dy = 10;
  Bitmap under(100, 50);
  for (Rgba& p : under.pixels) p = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
  for (const bool with_holes : {false, true}) {
    for (int x0 = dx - 2; x0 < dx + tex.w; x0 += 3) {
      for (int width = 1; width <= 40; ++width) {
        const bool cold = width % 2 == 0;
        SCOPED_TRACE(testing::Message() << (with_holes ? "holes" : "plain") << " from " << x0 << " width " << width);
        const PixelBox clip{x0, 8, x0 + width, 40};
        Holes holes{spans.data(), 6, dy, {0, 12, 100, 30}};
        Bitmap got = under, want = under;
        blit(got, clip, tex, {0, 0, tex.w, tex.h}, dx, dy, Modulation{}, with_holes ? &holes : nullptr, cold);
        for (int y = std::max(clip.y0, dy); y < std::min(clip.y1, dy + tex.h); ++y) {
          for (int x = std::max(clip.x0, dx); x < std::min(clip.x1, dx + tex.w); ++x) {
            const RunTexture::Span& s = spans[size_t(y - dy)];
            if (with_holes && y >= holes.within.y0 && y < holes.within.y1 && x >= holes.dx + s.x0 && x < holes.dx + s.x1)
              continue;
            put_word<false>(want.at(x, y), word(&tex.px[size_t(y - dy) * tex.w + (x - dx)]), Modulation{});
          }
        }
        for (int y = 0; y < under.height; ++y)
          for (int x = 0; x < under.width; ++x) ASSERT_EQ(got.at(x, y), want.at(x, y)) << "pixel " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace qv::raster
