#include "runtime/image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

std::shared_ptr<ImageSet> sized_set(int w, int h) {
  auto set = std::make_shared<ImageSet>();
  set->frames.assign(2, Bitmap(w, h));
  set->light.assign(1, std::make_shared<const std::vector<uint8_t>>(size_t(w) * h, 255));
  return set;
}

// Frontends draw pending art ahead in build_pending's order, so that order is the
// registration order (the art lists the groups most likely needed first), whatever the ids;
// a group already built on use is not built again; bytes() counts built art only.
TEST(ImageLibrary, PendingGroupsAreBuiltAheadInTheOrderRegisteredAndOnce) {
  ImageLibrary lib;
  std::vector<std::string> built;
  auto group = [&](const std::string& name, std::vector<ImageSetId> ids) {
    lib.put_pending(ids, [&built, name, ids](ImageLibrary& l) {
      built.push_back(name);
      for (ImageSetId id : ids) l.put(id, sized_set(4, 2));
    });
  };
  group("menu", {200, 201});
  group("analog", {36});
  group("alerts", {400});
  group("colour", {320});
  lib.put(0, sized_set(10, 10));
  EXPECT_EQ(lib.bytes(), 2 * 10 * 10 * sizeof(Rgba) + 10 * 10);

  ASSERT_NE(lib.get(400), nullptr);  // drawn before its turn came
  EXPECT_FALSE(lib.is_pending(400));
  EXPECT_TRUE(lib.is_pending(201));
  while (lib.build_pending()) {
  }
  EXPECT_EQ(built, (std::vector<std::string>{"alerts", "menu", "analog", "colour"}));
  EXPECT_FALSE(lib.pending());
  EXPECT_EQ(lib.bytes(), 2 * 10 * 10 * sizeof(Rgba) + 10 * 10 + 5 * (2 * 4 * 2 * sizeof(Rgba) + 4 * 2));
}

// Art drawn ahead on another thread comes back as a library of its own: adopt takes a
// group's sets only while that group is still pending here, so a group built on use in the
// meantime keeps the sets the frames already draw from, and nothing unasked is added.
TEST(ImageLibrary, AdoptTakesOnlyGroupsStillPending) {
  ImageLibrary lib;
  int built_here = 0;
  auto group = [&](std::vector<ImageSetId> ids) {
    lib.put_pending(ids, [&built_here, ids](ImageLibrary& l) {
      ++built_here;
      for (ImageSetId id : ids) l.put(id, sized_set(1, 1));
    });
  };
  group({200, 201});
  group({36});
  const ImageSet* on_use = lib.get(36);
  ASSERT_NE(on_use, nullptr);

  ImageLibrary elsewhere;
  for (ImageSetId id : {200, 201, 36, 999}) elsewhere.put(id, sized_set(3, 3));
  EXPECT_EQ(lib.adopt(elsewhere), 2u);
  EXPECT_FALSE(lib.pending());
  EXPECT_EQ(lib.get(200)->frames[0].width, 3);
  EXPECT_EQ(lib.get(201)->frames[0].width, 3);
  EXPECT_EQ(lib.get(36), on_use);
  EXPECT_FALSE(lib.has(999));
  EXPECT_EQ(built_here, 1);
  EXPECT_EQ(elsewhere.bytes(), 0u);
  EXPECT_FALSE(elsewhere.has(200));
}

}  // namespace
}  // namespace qv
