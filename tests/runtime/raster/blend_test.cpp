#include "runtime/raster/blend.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::raster {
namespace {

uint32_t pack(Rgba c) { return word(&c); }

// The blits pick a packed path for plain draws and a per-channel one for tinted draws; an
// untinted draw must come out the same on either, or a pixel would change with the path a
// draw happens to take.
TEST(Blend, PackedOverMatchesPerChannelOver) {
  const Modulation identity;
  const uint8_t dests[] = {0, 1, 77, 128, 200, 254, 255};
  for (int a = 0; a <= 255; ++a) {
    SCOPED_TRACE("alpha " + std::to_string(a));
    // Premultiplied: no channel above alpha.
    const int chans[] = {0, a / 3, a / 2, a - 1 < 0 ? 0 : a - 1, a};
    for (int r : chans) {
      for (int g : chans) {
        const Rgba texel{uint8_t(r), uint8_t(g), uint8_t(a), uint8_t(a)};
        for (uint8_t d : dests) {
          const Rgba under{d, uint8_t(255 - d), uint8_t(d / 2), 255};
          Rgba packed = under, channels = under;
          put_word<false>(packed, pack(texel), identity);
          put_word<true>(channels, pack(texel), identity);
          ASSERT_EQ(packed, channels) << "texel " << r << "," << g << "," << a << " over " << int(d);
          ASSERT_EQ(packed.a, 255) << "the framebuffer stays opaque";
        }
      }
    }
  }
}

TEST(Blend, BilinearKeepsPremultipliedTexelsValid) {
  // Lerps of premultiplied texels never put a channel above alpha, which the packed "over"
  // relies on (a lane past 255 would carry into its neighbour).
  const Rgba texels[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {10, 200, 30, 200}, {1, 1, 0, 1}, {128, 0, 64, 128}};
  for (const Rgba& p : texels) {
    for (const Rgba& q : texels) {
      for (uint32_t f : {0u, 1u, 77u, 128u, 255u}) {
        const uint32_t w = bilinear(pack(p), pack(q), pack(q), pack(p), f, 255 - f);
        const uint32_t al = w >> 24;
        EXPECT_LE(w & 255, al);
        EXPECT_LE((w >> 8) & 255, al);
        EXPECT_LE((w >> 16) & 255, al);
      }
    }
  }
}

}  // namespace
}  // namespace qv::raster
