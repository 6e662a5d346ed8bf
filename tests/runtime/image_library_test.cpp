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

}  // namespace
}  // namespace qv
