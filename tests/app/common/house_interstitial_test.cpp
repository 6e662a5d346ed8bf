// The house interstitial: it reports as an advertising service does, covers the app while
// shown, keeps the pointer from what lies under it and closes by its control or by Back.
#include "app/common/house_interstitial.h"

#include <gtest/gtest.h>

#include "runtime/canvas.h"
#include "runtime/runtime.h"

namespace qv {
namespace {

struct HouseInterstitial : ::testing::Test {
  Canvas canvas{0.25};
  ImageLibrary images;
  Runtime rt{canvas, images, 60};
  LocalInterstitialService ad;
  void SetUp() override {
    ad.attach(rt);
    // The screen is empty, so a sampled pixel shows either the white background or the card.
    rt.register_screen("s", [](Runtime&) {});
    rt.goto_screen("s");
    canvas.set_background(0xffffff);
  }
  // A frame is run first because the pixel reflects the last drawn frame, not the card's present
  // state. The sample lies midway across but near the top.
  Rgba centre() {
    rt.run_frame();
    return canvas.pixel(640, 60);
  }
};

TEST_F(HouseInterstitial, IsReadyOnceLoadedAndAShowUsesTheAdvertUp) {
  ad.init("unit");
  EXPECT_NE(ad.status(), "Ready");
  ad.show();
  EXPECT_FALSE(ad.shown()) << "nothing loaded, nothing shown";
  ad.load();
  EXPECT_EQ(ad.status(), "Ready");
  ad.show();
  EXPECT_TRUE(ad.shown());
  // Showing spends the loaded advert, so the status drops from Ready while the card is still up;
  // another show needs another load.
  EXPECT_NE(ad.status(), "Ready");
}

TEST_F(HouseInterstitial, CoversTheAppUntilItsCloseControlIsTapped) {
  EXPECT_EQ(centre(), (Rgba{255, 255, 255, 255}));
  ad.load();
  ad.show();
  const Rgba covered = centre();
  EXPECT_LT(covered.r, 60) << "the dark backdrop covers the app";

  struct Case {
    const char* name;
    double press_x, press_y, release_x, release_y;
    bool closes;
  } cases[] = {
      {"a tap elsewhere", 640, 360, 640, 360, false},
      {"a press on close released elsewhere", 1220, 60, 640, 360, false},
      {"a tap on close", 1220, 60, 1220, 60, true},
  };
  // The cases share one card and run in order: the first two must leave it open, so the closing
  // one has to come last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointerEvent press{PointerEvent::Kind::Press, c.press_x, c.press_y};
    // The pointer strays to 10, 10 between press and release, yet the last case still closes: only
    // where the press and the release land counts.
    PointerEvent move{PointerEvent::Kind::Move, 10, 10};
    PointerEvent release{PointerEvent::Kind::Release, c.release_x, c.release_y};
    EXPECT_TRUE(ad.take_pointer(press)) << "presses stay with the card";
    EXPECT_TRUE(ad.take_pointer(move));
    EXPECT_FALSE(ad.take_pointer(release)) << "a release goes on, to end any drag";
    // take_pointer rewrites the release in place, so the app can finish a drag without the release
    // landing on a control under the card.
    EXPECT_EQ(release.x, -1) << "away from every control";
    EXPECT_EQ(ad.shown(), !c.closes);
  }
  EXPECT_EQ(centre(), (Rgba{255, 255, 255, 255}));
  PointerEvent after{PointerEvent::Kind::Press, 640, 360};
  EXPECT_FALSE(ad.take_pointer(after));
  EXPECT_EQ(after.x, 640) << "a closed card leaves the pointer alone";
}

TEST_F(HouseInterstitial, BackClosesItAndOtherKeysPassWhileItIsUp) {
  EXPECT_FALSE(ad.take_key(Key::Back, true)) << "no card: Back is the app's";
  ad.load();
  ad.show();
  EXPECT_FALSE(ad.take_key(Key::Space, true));
  EXPECT_TRUE(ad.take_key(Key::Back, true));
  EXPECT_FALSE(ad.shown());
  // The key-up of the Back that closed the card is not taken, since the card is already down by
  // then.
  EXPECT_FALSE(ad.take_key(Key::Back, false));
}

}  // namespace
}  // namespace qv
