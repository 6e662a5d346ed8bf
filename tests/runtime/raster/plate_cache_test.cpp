#include <gtest/gtest.h>

#include <array>

#include "runtime/raster/texture_cache.h"

namespace qv::raster {
namespace {

// A plate drawn under a colour that moves: the cache must not keep a copy for every colour
// a drag passes through, yet keep the one it settles on.
TEST(PlateCache, AColourDraggedLeavesNoTrailAndTheOneHeldIsKept) {
  ImageSet set;
  set.width = set.height = 48;
  set.frames.emplace_back(48, 48, Rgba{200, 200, 200, 255});
  ShaderProgram shader;
  shader.name = "red";
  shader.params = {{"red", 1}};
  shader.fragment = [](Rgba t, const float* p) {
    t.r = static_cast<uint8_t>(p[0]);
    return t;
  };
  TextureCache cache;
  const Trapezoid plate{24, 2, 52, 26, 48};
  // One frame's draw of the plate in colour `red`: whether it came from (or made) a copy.
  auto draw = [&](float red) {
    std::array<float, kMaxShaderFloats> params{};
    params[0] = red;
    ++cache.frame;
    if (cache.find_plate(set, 0, &shader, params, 0, 0, 48, 24, plate, Modulation{}) != nullptr) return true;
    TextureCache::Entry& e = cache.entry(set, 0, &shader, params);
    const Texture* levels[1] = {&e.levels[0]};
    return cache.make_plate(e, levels, 1, 0, 0, 48, 24, plate, Modulation{}, {0, 0, 100, 100}) != nullptr;
  };

  for (int i = 0; i < 300; ++i) EXPECT_FALSE(draw(0.5f * float(i)));  // a new colour every frame
  EXPECT_TRUE(cache.plates.empty());

  EXPECT_FALSE(draw(240));  // settled: new in this frame...
  EXPECT_TRUE(draw(240));   // ...kept from the next
  EXPECT_TRUE(draw(240));
  EXPECT_EQ(cache.plates.size(), 1u);

  // A slow drag, three frames a colour: only the colours of the last while stay.
  for (int c = 0; c < 200; ++c)
    for (int k = 0; k < 3; ++k) draw(160.25f + 0.25f * float(c));
  EXPECT_LE(cache.plates.size(), TextureCache::kPlateStaleFrames / 3 + 2);
  EXPECT_GE(cache.plates.size(), 2u);
}

}  // namespace
}  // namespace qv::raster
