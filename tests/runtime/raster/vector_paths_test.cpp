// The raster stages' vector paths against their plain loops, on random texels: the blend,
// the blit with run tables, the string fill and the horizontal filter bit for bit; the
// texture cache's shading loop against shading texel by texel; the cheap shading of a
// changing colour against the exact path; and the cache's pool of transition frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "runtime/canvas.h"
#include "runtime/raster/blend.h"
#include "runtime/raster/blit.h"
#include "runtime/raster/resample.h"
#include "runtime/raster/simd.h"
#include "runtime/raster/texture.h"
#include "runtime/raster/texture_cache.h"

namespace qv::raster {
namespace {

// Premultiplied texels: many clear and opaque ones, as art has, the rest anything valid.
Rgba random_texel(std::mt19937& rng) {
  const int kind = int(rng() % 4);
  const uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(rng() % 256);
  auto chan = [&] { return uint8_t(a == 0 ? 0 : rng() % (a + 1u)); };
  return {chan(), chan(), chan(), a};
}

TEST(VectorPaths, OverRowMatchesThePlainLoop) {
  std::mt19937 rng(7);
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE("row of " + std::to_string(n));
    for (int round = 0; round < 20; ++round) {
      std::vector<Rgba> src(size_t(n) + 1), a(size_t(n) + 1), b;
      for (auto& t : src) t = random_texel(rng);
      for (auto& d : a) d = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
      b = a;
      // From the second texel, so that unaligned rows are covered too.
      over_row(a.data() + 1, src.data() + 1, n);
      over_row_scalar(b.data() + 1, src.data() + 1, n);
      ASSERT_EQ(a, b);
    }
  }
}

// Card-like textures (an opaque body whose rows start and end at random, blended and
// clear texels at the corners, clear rows across the middle) blitted with their run tables
// at odd offsets and clips, the rows taken whole and the rows whose runs are walked, with
// and without asking for lines ahead: every pixel as the texel laid over it one by one.
TEST(VectorPaths, BlitWithRunsMatchesTexelByTexelOver) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Texture tex;
    tex.w = 17 + int(rng() % 40), tex.h = 5 + int(rng() % 30);
    tex.px.resize(size_t(tex.w) * tex.h);
    const int gap = int(rng() % tex.h);
    int inset = int(rng() % 4);
    for (int y = 0; y < tex.h; ++y) {
      if (rng() % 5 == 0) inset = int(rng() % 4);  // a new stretch of like rows
      for (int x = 0; x < tex.w; ++x) {
        Rgba& t = tex.px[size_t(y) * tex.w + x];
        const int edge = std::min(x, tex.w - 1 - x);
        t = random_texel(rng);
        if (y == gap) t = {};
        else if (edge >= inset) t.a = 255;
        else if (edge == inset - 1 && t.a == 0) t.a = 128;
        t.r = std::min(t.r, t.a), t.g = std::min(t.g, t.a), t.b = std::min(t.b, t.a);
      }
    }
    build_runs(tex);
    Bitmap a(70, 45);
    for (auto& d : a.pixels) d = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
    Bitmap b = a;
    const PixelBox src{int(rng() % 3), int(rng() % 3), tex.w - int(rng() % 3), tex.h - int(rng() % 3)};
    const int dx = int(rng() % 40) - 10, dy = int(rng() % 30) - 8;
    const PixelBox clip{int(rng() % 20), int(rng() % 15), 70 - int(rng() % 20), 45 - int(rng() % 15)};
    for (int y = std::max({clip.y0, src.y0 + dy, 0}); y < std::min(clip.y1, src.y1 + dy); ++y)
      for (int x = std::max({clip.x0, src.x0 + dx, 0}); x < std::min(clip.x1, src.x1 + dx); ++x)
        put_word<false>(b.pixels[size_t(y) * b.width + x], word(&tex.px[size_t(y - dy) * tex.w + (x - dx)]), Modulation{});
    for (const bool cold : {false, true}) {
      Bitmap c = a;
      blit(c, clip, tex, src, dx, dy, Modulation{}, nullptr, cold);
      ASSERT_EQ(c.pixels, b.pixels) << "cold " << cold;
    }
  }
}

// The string store of a stretch of words writes exactly the words a plain loop does, at
// any start and length, and nothing past them; where the machine has no fast one, nothing.
TEST(VectorPaths, StringFillMatchesTheWordLoop) {
  for (const size_t at : {0, 1, 3})
    for (const size_t n : {0, 1, 2, 5, 2047, 2048, 4099}) {
      std::vector<uint32_t> a(n + 8, 0x5a5a5a5au), b = a;
      if (simd::fill_words_string(a.data() + at, 0xff102030u, n)) simd::fill_words(b.data() + at, 0xff102030u, n);
      ASSERT_EQ(a, b) << "at " << at << ", " << n << " words";
    }
}

// Bands at fractional edges, overlapping or apart, some solid or clear, some clipped away,
// over noise or flat colour: one pass over the rows leaves what a fill of each band in turn
// leaves, whichever lane kernel the rows take.
TEST(VectorPaths, BandsInOnePassMatchAFillOfEachInTurn) {
  std::mt19937 rng(5);
  auto real = [&](double lo, double hi) { return lo + (hi - lo) * double(rng() % 10000) / 10000; };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Bitmap a(37, 29);
    for (auto& d : a.pixels) d = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
    if (round % 2 == 0) {
      // Flat stretches (a card's face, white ones among them): blocks that repeat.
      for (size_t i = 0; i < a.pixels.size(); ++i)
        if (i > 0 && rng() % 12 != 0) a.pixels[i] = a.pixels[i - 1];
      if (round % 4 == 0) a.pixels.assign(a.pixels.size(), {255, 255, 255, 255});
    }
    Bitmap b = a;
    const PixelBox clip{int(rng() % 6), int(rng() % 6), 37 - int(rng() % 6), 29 - int(rng() % 6)};
    const double l = real(-3, 20), r = l + real(0, 1) * (round % 3 == 0 ? 1.5 : 25);
    const Rgba color{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 0};
    const int n = 1 + int(rng() % 14);
    Band bands[kMaxBands];
    double y = real(-4, 20);
    for (int k = 0; k < n; ++k) {
      const int kind = int(rng() % 5);
      const uint8_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(rng());
      const double h = real(0, rng() % 2 ? 1.5 : 6);
      bands[k] = {y, y + h, alpha};
      y += real(-1, 1) + h;
      fill(b, clip, l, bands[k].t, r, bands[k].b, {color.r, color.g, color.b, alpha});
    }
    for (const BandLanes lanes : {BandLanes::Best, BandLanes::Portable, BandLanes::Sse2}) {
      SCOPED_TRACE("lanes " + std::to_string(int(lanes)));
      Bitmap c = a;
      fill_bands(c, clip, l, r, bands, n, color, lanes);
      ASSERT_EQ(c.pixels, b.pixels);
    }
  }
}

TEST(VectorPaths, FilterLineMatchesThePlainLoop) {
  std::mt19937 rng(11);
  for (int stride : {2, 4, 6, 8}) {
    SCOPED_TRACE("stride " + std::to_string(stride));
    const size_t cols = 64, n = 50;
    std::vector<uint32_t> line(cols + size_t(stride) + 1, 0);
    for (size_t c = 0; c < cols; ++c) {
      const Rgba t = random_texel(rng);
      line[c] = word(&t);
    }
    std::vector<int> first(n);
    std::vector<uint16_t> weight(n * size_t(stride), 0), lanes;
    for (size_t i = 0; i < n; ++i) {
      // Up to `stride` taps whose weights sum to 256, as the filters build them.
      const int taps = 1 + int(rng() % unsigned(stride));
      first[i] = int(rng() % (cols - size_t(taps) + 1));
      int left = 256;
      for (int k = 0; k < taps; ++k) {
        const int w = k + 1 == taps ? left : int(rng() % unsigned(left + 1));
        weight[i * size_t(stride) + size_t(k)] = uint16_t(w);
        left -= w;
      }
    }
    spread_weights(weight.data(), stride, n, lanes);
    std::vector<Rgba> fast(n), plain(n);
    filter_line(line.data(), first.data(), lanes.data(), stride, fast.data(), n);
    filter_line_scalar(line.data(), first.data(), weight.data(), stride, plain.data(), n);
    ASSERT_EQ(fast, plain);
  }
}

// A recolouring that is affine in colour (as the digit shading is along its key segment),
// so shading before and after resampling agree up to rounding.
Rgba swap_and_dim(Rgba t, const float* p) {
  return {uint8_t(255 - t.b), uint8_t(t.r * p[0]), t.g, t.a};
}

ShaderProgram test_shader() { return {"swap", {{"k", 1}}, &swap_and_dim}; }

// Flat stretches, edges of partial alpha and noise.
ImageSet art(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  ImageSet set;
  set.width = w, set.height = h;
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
      const bool noise = (x / 7 + y / 5) % 4 == 0;
      b.at(x, y) = edge ? Rgba{200, 40, 90, uint8_t(60 + 60 * (x % 3))}
                   : noise ? Rgba{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255}
                   : y < h / 2 ? Rgba{255, 255, 255, 255} : Rgba{31, 35, 42, 255};
    }
  }
  set.frames.push_back(std::move(b));
  return set;
}

TEST(VectorPaths, ShadingLoopShadesEveryTexelAsItsOwn) {
  const ShaderProgram shader = test_shader();
  const ImageSet set = art(97, 61, 3);
  std::array<float, kMaxShaderFloats> params{};
  params[0] = 0.5f;
  TextureCache cache;
  const Texture& t = cache.get(set, 0, &shader, params, 0);
  ASSERT_EQ(t.px.size(), set.frames[0].pixels.size());
  for (size_t i = 0; i < t.px.size(); ++i) {
    const Rgba s = swap_and_dim(set.frames[0].pixels[i], params.data());
    const Rgba want{uint8_t(div255(s.r * s.a)), uint8_t(div255(s.g * s.a)), uint8_t(div255(s.b * s.a)), s.a};
    ASSERT_EQ(t.px[i], want) << "texel " << i;
  }
}

// A colour picked frame after frame is shaded from the unshaded scaled copy. It stays
// within 2 units per channel of the exact path (shaded at full size, then resampled):
// the two orders differ only by rounding, most where alpha is partial.
TEST(VectorPaths, AChangingColourComesOutAsTheExactPathDoes) {
  for (bool lit : {false, true}) {
  SCOPED_TRACE(lit ? "with a light map" : "unlit");
  auto set = std::make_shared<ImageSet>(art(230, 340, 5));
  set->origin_x = set->origin_y = 0;
  if (lit) {
    // Light falling off in bands towards the middle, as the cards are lit.
    std::vector<uint8_t> light(set->frames[0].pixels.size());
    for (size_t i = 0; i < light.size(); ++i) light[i] = uint8_t(255 - (i / 230) % 170 / 4);
    set->light.push_back(std::make_shared<const std::vector<uint8_t>>(std::move(light)));
  }
  auto draw = [&](Canvas& c, float k) {
    const ShaderProgram* sh = c.find_shader("swap");
    if (sh == nullptr) {
      c.register_shader(test_shader());
      sh = c.find_shader("swap");
    }
    c.begin_frame();
    c.set_shader(sh);
    c.set_shader_param(c.shader_param(sh, "k"), &k, 1);
    c.draw_image(set.get(), 0, 100.3, 50, 0.8, 0.8);
    c.set_shader(nullptr);
    c.finish_frame();
  };
  Canvas picked(1.0);
  for (int i = 0; i < 6; ++i) draw(picked, 0.2f + 0.1f * float(i));  // the last: k = 0.7
  Canvas exact(1.0);
  draw(exact, 0.7f);
  int worst = 0;
  const Bitmap &p = picked.pixels(), &e = exact.pixels();
  ASSERT_EQ(p.pixels.size(), e.pixels.size());
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    worst = std::max({worst, std::abs(p.pixels[i].r - e.pixels[i].r), std::abs(p.pixels[i].g - e.pixels[i].g),
                      std::abs(p.pixels[i].b - e.pixels[i].b)});
  }
  EXPECT_LE(worst, 2);
  // And it did take the cheap path: something differs, or the test proves nothing.
  EXPECT_NE(p.pixels, e.pixels);
  }
}

}  // namespace
}  // namespace qv::raster

namespace qv::raster {
namespace {

// A flap's scale changes every frame but comes round again on the next turn: the second
// turn blits the copies the first one made, and the pool stays within its budget, keeping
// what it holds rather than churning when a cycle does not fit.
TEST(TransitionFrames, ASecondTurnReusesTheFirstTurnsCopies) {
  const ImageSet set = art(120, 90, 9);
  // What each frame of a turn drew (empty: drawn without a copy), and how many copies the
  // cache made for it.
  auto turn = [&](TextureCache& cache, std::vector<std::vector<Rgba>>& got) {
    got.clear();
    for (int k = 1; k <= 8; ++k) {
      ++cache.frame;
      TextureCache::Entry& e = cache.entry(set, 0, nullptr, {});
      Axis ax, ay;
      const double sy = 0.8 * (1 - k / 9.0);
      EXPECT_TRUE(make_axis(0.8, 10, 0, 120, 120, ax));
      EXPECT_TRUE(make_axis(sy, 20.25, 0, 45, 90, ay));
      const Texture* t = cache.scaled(e, ax, ay, 0, 0, 120, 45);
      got.push_back(t ? t->px : std::vector<Rgba>{});
    }
  };
  auto copies = [](const TextureCache& cache) {
    size_t n = 0;
    for (const auto& e : cache.entries) n += e->scaled.size();
    return n;
  };
  TextureCache roomy;
  std::vector<std::vector<Rgba>> first, second;
  turn(roomy, first);
  const size_t held = roomy.transition_bytes, made = copies(roomy);
  EXPECT_EQ(made, 8u);
  turn(roomy, second);
  EXPECT_EQ(first, second);
  EXPECT_EQ(copies(roomy), made);  // nothing resampled again
  EXPECT_EQ(roomy.transition_bytes, held);

  // Room for three of the largest frames: those kept come back on the next turn, the rest
  // are drawn without a copy, and the pool never goes over its budget.
  TextureCache tight(TextureCache::kDefaultBudget, 3 * first[0].size() * sizeof(Rgba));
  turn(tight, first);
  const size_t kept = copies(tight);
  EXPECT_GE(kept, 3u);
  EXPECT_LT(kept, 8u);
  turn(tight, second);
  EXPECT_EQ(copies(tight), kept);
  EXPECT_EQ(first, second);
  EXPECT_LE(tight.transition_bytes, tight.transition_budget);
}

}  // namespace
}  // namespace qv::raster
