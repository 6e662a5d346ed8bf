// The local banner service and its house advert.
#include <gtest/gtest.h>

#include "app/common/house_banner.h"
#include "art/art.h"
#include "art/image_ids.h"
#include "runtime/runtime.h"

namespace qv {
namespace {

struct BannerRig {
  Canvas canvas{1.0};
  ImageLibrary images;
  Runtime rt{canvas, images, 30};
};

TEST(HouseBanner, KeepsTheBannerStateLikeANetworkService) {
  BannerRig r;
  LocalBannerService banner(r.rt);
  EXPECT_EQ(banner.display_width(), 1280);
  EXPECT_EQ(banner.display_height(), 720);
  EXPECT_FALSE(banner.shown());
  EXPECT_EQ(banner.width(), 0);
  banner.init("unit-a");
  banner.add("unit-a", 1);
  EXPECT_TRUE(banner.shown());
  EXPECT_EQ(banner.width(), 320);
  EXPECT_EQ(banner.height(), 50);
  EXPECT_EQ(banner.unit(), "unit-a");
  banner.move((banner.display_width() - banner.width()) * 0.5, banner.display_height() - banner.height());
  EXPECT_EQ(banner.x(), 480);
  EXPECT_EQ(banner.y(), 670);
  banner.remove();
  EXPECT_FALSE(banner.shown());
  banner.remove();  // removing twice is harmless
  EXPECT_FALSE(banner.shown());
}

TEST(HouseBanner, DrawsAboveTheAppWithinItsRectangleOnlyWhileAdded) {
  BannerRig r;
  art::build_all(r.images, r.canvas.render_scale());
  LocalBannerService banner(r.rt);
  r.rt.run_frame();
  EXPECT_TRUE(r.canvas.display_list().empty());

  banner.add("unit", 1);
  banner.move(480, 670);
  r.canvas.set_text_color({1, 2, 3, 255});
  r.rt.run_frame();
  // One image of the banner's size, at its place: a frame with the banner up blits it once.
  const std::vector<DrawCommand>& list = r.canvas.display_list();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].image, r.images.get(art::kHouseBanner));
  const Rect area{480, 670, 320, 50};
  const Rect b = list[0].bounds();
  EXPECT_GE(b.left + 1, area.left);
  EXPECT_GE(b.top + 1, area.top);
  EXPECT_LE(b.right() - 1, area.right() + 1e-9);
  EXPECT_LE(b.bottom() - 1, area.bottom() + 1e-9);
  // Drawn: the card's dark blue in its middle, not the background.
  const Rgba mid = r.canvas.pixel(480 + 100, 670 + 40);
  EXPECT_LT(mid.r, 60);
  EXPECT_GT(mid.b, mid.r);
  EXPECT_EQ(r.canvas.text_color(), (Rgba{1, 2, 3, 255}));  // left as the app had it

  banner.remove();
  r.rt.run_frame();
  EXPECT_TRUE(r.canvas.display_list().empty());
}

TEST(HouseBanner, AGoneServiceDrawsNothing) {
  BannerRig r;
  {
    LocalBannerService banner(r.rt);
    banner.add("unit", 1);
  }
  r.rt.run_frame();
  EXPECT_TRUE(r.canvas.display_list().empty());
}

}  // namespace
}  // namespace qv
