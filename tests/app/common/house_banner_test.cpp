// The local banner service and its house advert.
#include <gtest/gtest.h>

#include "app/common/house_banner.h"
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
  LocalBannerService banner(r.rt);
  r.rt.run_frame();
  EXPECT_TRUE(r.canvas.display_list().empty());

  banner.add("unit", 1);
  banner.move(480, 670);
  r.canvas.set_text_color({1, 2, 3, 255});
  r.rt.run_frame();
  const std::vector<DrawCommand>& list = r.canvas.display_list();
  ASSERT_FALSE(list.empty());
  const Rect area{480, 670, 320, 50};
  int texts = 0;
  for (const DrawCommand& c : list) {
    if (c.kind == DrawCommand::Kind::FillRect) {
      EXPECT_GE(c.rect.left, area.left);
      EXPECT_GE(c.rect.top, area.top);
      EXPECT_LE(c.rect.right(), area.right() + 1e-9);
      EXPECT_LE(c.rect.bottom(), area.bottom() + 1e-9);
    }
    if (c.kind == DrawCommand::Kind::Text) {
      ++texts;
      EXPECT_TRUE(area.contains(c.x, c.y)) << c.text;
      EXPECT_EQ(c.align, TextAlign::Center);
    }
  }
  EXPECT_GE(texts, 2);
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
