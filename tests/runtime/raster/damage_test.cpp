/*
 * Runs lists of damaged boxes through merge_damage, which rewrites the list in place, and checks
 * the result by box count and by area. The merged boxes must cover each damaged box fully, without
 * overlapping one another.
 */
#include "runtime/raster/damage.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::raster {
namespace {

const PixelBox kScreen{0, 0, 1280, 720};

TEST(Damage, MergedBoxesCoverTheDamageInFewBoxes) {
  struct Row {
    const char* name;
    std::vector<PixelBox> in;
    size_t expected;  // boxes out
  };
  std::vector<PixelBox> scattered;
  for (int i = 0; i < 12; ++i) scattered.push_back({i * 100, (i % 3) * 200, i * 100 + 10, (i % 3) * 200 + 10});
  // Boxes 2 pixels wide with 13 pixel gaps, 70 in a row, expected to end as a single box.
  std::vector<PixelBox> swarm;
  for (int i = 0; i < 70; ++i) swarm.push_back({i * 15, 0, i * 15 + 2, 2});
  const Row rows[] = {
      {"none", {}, 0},
      {"far apart", {{0, 0, 10, 10}, {100, 100, 110, 110}}, 2},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 20, 20}}, 1},
      {"a few pixels apart", {{0, 0, 10, 10}, {15, 0, 25, 10}}, 1},
      {"too many", scattered, size_t(kMaxDirtyBoxes)},
      {"a swarm", swarm, 1},
      {"most of the screen", {{0, 0, 1280, 300}, {0, 400, 1280, 720}}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<PixelBox> out = row.in;
    merge_damage(out, kScreen);
    EXPECT_EQ(out.size(), row.expected);
    // Every damaged pixel is repainted, once: the boxes do not overlap.
    for (const PixelBox& b : row.in) {
      long long covered = 0;
      // As the merged boxes may not overlap, the shared areas add up to the box's own area only
      // when no pixel of it is missed.
      for (const PixelBox& o : out) covered += intersected(b, o).area();
      EXPECT_EQ(covered, b.area());
    }
    for (size_t i = 0; i < out.size(); ++i)
      for (size_t j = i + 1; j < out.size(); ++j) EXPECT_TRUE(intersected(out[i], out[j]).empty());
  }
  // These cover 793600 of 921600 pixels, about 86%.
  std::vector<PixelBox> most{{0, 0, 1280, 300}, {0, 400, 1280, 720}};
  merge_damage(most, kScreen);
  EXPECT_EQ(most, std::vector<PixelBox>{kScreen}) << "past most of the screen, the screen";
}

}  // namespace
}  // namespace qv::raster
