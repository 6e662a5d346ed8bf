#include "runtime/raster/run_texture.h"

#include <gtest/gtest.h>

#include <random>

#include "runtime/raster/blend.h"

namespace qv::raster {
namespace {

Rgba texel(uint32_t w) { return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)}; }

// A premultiplied texel of alpha `a`.
uint32_t premul(std::mt19937& rng, uint32_t a) {
  uint32_t w = a << 24;
  for (int c = 0; c < 3; ++c) w |= (a == 0 ? 0 : rng() % (a + 1)) << (8 * c);
  return w;
}

// Rows of what a plate holds, at random: fills of every size class (opaque and
// translucent), bilinear edges of a few texels (opaque, translucent and clear ones mixed)
// and clear gaps, next to one another in every order and at either end of a row.
Bitmap plate_like(std::mt19937& rng, int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w;) {
      const int kind = int(rng() % 4);
      int len = 0;
      uint32_t fill = 0;
      if (kind == 0) len = 8 + int(rng() % 220), fill = premul(rng, rng() % 5 == 0 ? 1 + rng() % 254 : 255);
      else if (kind == 1) len = 1 + int(rng() % 4);
      else len = 1 + int(rng() % 10);
      for (int i = 0; i < len && x < w; ++i, ++x) {
        uint32_t t = fill;
        if (kind == 1) t = 0;
        if (kind >= 2) t = premul(rng, rng() % 3 == 0 ? 255 : rng() % 4 == 0 ? 0 : rng() % 256);
        b.at(x, y) = texel(t);
      }
    }
  }
  return b;
}

// Packed and drawn, a plate lays each texel exactly as the unpacked texels laid "over"
// one by one, within any clip, and changes no pixel outside it.
TEST(RunTexture, BlitMatchesTheUnpackedTexels) {
  std::mt19937 rng(7);
  for (const int w : {1, 3, 5, 17, 190, 700}) {
    const Bitmap plate = plate_like(rng, w, 40);
    const RunTexture packed = pack_runs(plate);
    ASSERT_EQ(packed.w, w);
    Bitmap under(w + 20, 50);
    for (Rgba& p : under.pixels) p = texel(uint32_t(rng()) | 0xff000000u);
    const int dx = 10, dy = 5;
    const PixelBox clips[] = {{0, 0, w + 20, 50},  {dx, dy, dx + w, dy + 40},         {dx + 1, dy + 3, dx + w - 1, dy + 30},
                              {dx + w / 2, 0, w + 20, 50}, {0, 0, dx + w / 3 + 1, 20}, {dx + 2, 9, dx + 7, 11}};
    for (const PixelBox& clip : clips) {
      SCOPED_TRACE(testing::Message() << "width " << w << " clip " << clip.x0 << "," << clip.y0 << " " << clip.x1
                                      << "," << clip.y1);
      Bitmap got = under, want = under;
      blit_runs(got, clip, packed, dx, dy);
      for (int y = std::max(clip.y0, dy); y < std::min(clip.y1, dy + 40); ++y)
        for (int x = std::max(clip.x0, dx); x < std::min(clip.x1, dx + w); ++x)
          put_word<false>(want.at(x, y), word(&plate.at(x - dx, y - dy)), Modulation{});
      for (int y = 0; y < under.height; ++y)
        for (int x = 0; x < under.width; ++x) ASSERT_EQ(got.at(x, y), want.at(x, y)) << "pixel " << x << "," << y;
    }
    // What a draw under it may leave out: opaque texels only, the longest such run.
    for (int y = 0; y < plate.height; ++y) {
      int longest = 0;
      for (int x = 0, run = 0; x < w; ++x) longest = std::max(longest, run = plate.at(x, y).a == 255 ? run + 1 : 0);
      const RunTexture::Span& s = packed.solid[size_t(y)];
      EXPECT_EQ(s.x1 - s.x0, longest) << "row " << y;
      for (int x = s.x0; x < s.x1; ++x) EXPECT_EQ(plate.at(x, y).a, 255) << "row " << y << " texel " << x;
    }
  }
}

}  // namespace
}  // namespace qv::raster
