#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/raster/texture_cache.h"

namespace qv::raster {
namespace {

// Art with a different texel everywhere, so any misplaced or misfiltered pixel shows.
std::unique_ptr<ImageSet> noisy_art(int w, int h) {
  auto set = std::make_unique<ImageSet>();
  set->width = w, set->height = h;
  Bitmap& b = set->frames.emplace_back(w, h, Rgba{0, 0, 0, 255});
  uint32_t s = 12345;
  for (Rgba& p : b.pixels) {
    s = s * 1103515245u + 12345u;
    p = {uint8_t(s >> 8), uint8_t(s >> 16), uint8_t(s >> 24), uint8_t(128 + (s >> 25))};
  }
  return set;
}

Axis axis(double scale, double phase, double t0, double t1, int n) {
  Axis a;
  EXPECT_TRUE(make_axis(scale, phase, t0, t1, n, a));
  return a;
}

// A card is drawn whole and, while a flap turns, as its two halves at the same scale. The
// halves must come out as a fresh resampling would draw them, and where their pixels are
// the whole copy's they must cost none of their own, whichever is drawn first.
TEST(TextureCache, FlapHalvesAreTheWholeCopysPixelsWhereTheyMatch) {
  struct Case {
    double scale, phase;
    bool whole_first;
    bool shared;  // the halves' pixels are rows of the whole copy's
  };
  const Case cases[] = {{0.8, 0, true, true}, {0.8, 0, false, true}, {0.5, 0, true, true},
                        {0.75, 0.3, true, false}, {1.5, 0, true, false}, {1.5, 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " phase " << c.phase << " whole first " << c.whole_first);
    const auto set = noisy_art(40, 60);
    TextureCache cache;
    ++cache.frame;
    // The scale is steady from its second frame.
    const auto small = noisy_art(4, 4);
    TextureCache::Entry& other = cache.find(*small, 0, nullptr, {});
    cache.scaled(other, axis(c.scale, c.phase, 0, 4, 4), axis(c.scale, c.phase, 0, 4, 4), 0, 0, 4, 4);
    ++cache.frame;
    const Axis ax = axis(c.scale, c.phase, 0, 40, 40);
    const Axis whole = axis(c.scale, c.phase, 0, 60, 60), top = axis(c.scale, c.phase, 0, 30, 60),
               bottom = axis(c.scale, c.phase, 30, 60, 60);
    TextureCache::Entry& e = cache.entry(*set, 0, nullptr, {});
    const Texture level = e.levels[0];
    auto draw = [&](const Axis& ay, double v0, double v1) {
      PixelBox part;
      const Texture* t = cache.scaled(e, ax, ay, 0, v0, 40, v1, &part);
      EXPECT_NE(t, nullptr);
      return std::make_pair(t, part);
    };
    if (c.whole_first) draw(whole, 0, 60);
    for (int round = 0; round < 2; ++round) {
      for (const auto& [ay, v0, v1] : {std::tuple{top, 0.0, 30.0}, std::tuple{bottom, 30.0, 60.0}}) {
        const auto [t, part] = draw(ay, v0, v1);
        Texture fresh;
        ResampleScratch sc;
        resample(level, ax, ay, {ax.p0, ay.p0, ax.p1, ay.p1}, fresh, sc);
        ASSERT_EQ(part.x1 - part.x0, fresh.w);
        ASSERT_EQ(part.y1 - part.y0, fresh.h);
        for (int y = 0; y < fresh.h; ++y)
          ASSERT_EQ(std::memcmp(&t->px[size_t(part.y0 + y) * t->w + part.x0], &fresh.px[size_t(y) * fresh.w],
                                size_t(fresh.w) * sizeof(Rgba)),
                    0)
              << "row " << y;
      }
      if (round == 0 && !c.whole_first) draw(whole, 0, 60);
    }
    size_t own = 0;
    for (const TextureCache::Scaled& k : e.scaled) own += k.tex.px.size() * sizeof(Rgba);
    const size_t whole_bytes = size_t(ax.p1 - ax.p0) * size_t(whole.p1 - whole.p0) * sizeof(Rgba);
    if (c.shared) EXPECT_EQ(own, whole_bytes);
    else EXPECT_GT(own, whole_bytes);
  }
}

// Cards that come round in turn (the ten ones of a seconds digit), drawn only through their
// scaled copies: once each has been drawn, going round again shades nothing, though their
// copies and full-size levels together are more than the budget. Their levels go first.
TEST(TextureCache, CardsComingRoundKeepTheirCopiesAndAreNotShadedAgain) {
  static int shaded = 0;
  ShaderProgram shader;
  shader.name = "count";
  shader.fragment = [](Rgba t, const float*) {
    ++shaded;
    return t;
  };
  std::vector<std::unique_ptr<ImageSet>> cards;
  for (int i = 0; i < 10; ++i) cards.push_back(noisy_art(100, 100));
  // Each card: 40000 bytes of level, 10000 of copy at half size.
  TextureCache cache(10 * 10000 + 3 * 40000, 1 << 20);
  const Axis ax = axis(0.5, 0, 0, 100, 100);
  auto go_round = [&] {
    for (const auto& card : cards) {
      for (int f = 0; f < 3; ++f) {
        ++cache.frame;
        TextureCache::Entry& e = cache.find(*card, 0, &shader, {});
        EXPECT_NE(cache.scaled(e, ax, ax, 0, 0, 100, 100), nullptr);
      }
    }
  };
  go_round();
  EXPECT_GT(shaded, 0);
  EXPECT_LE(cache.bytes, cache.budget);
  const int first = shaded;
  for (int k = 0; k < 3; ++k) go_round();
  EXPECT_EQ(shaded, first);
  EXPECT_LE(cache.bytes, cache.budget);
}

}  // namespace
}  // namespace qv::raster
