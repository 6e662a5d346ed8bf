/*
 * Checks that the inert advert services stay unavailable whatever is called on them, and that each
 * says so on stderr just once, and only when built with a place name.
 */
#include "app/common/ad_stand_ins.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(AdStandIns, NeverReadyAndSayItOnceWhereTold) {
  testing::internal::CaptureStderr();
  InertBanner banner("the desktop");
  InertInterstitial interstitial("the desktop");
  InertRewardedVideo rewarded("the desktop");
  // Three rounds of init, so a notice printed on every call would turn up more than once in the
  // capture.
  for (int i = 0; i < 3; ++i) {
    banner.init("unit");
    interstitial.init("unit");
    rewarded.init("game");
  }
  const std::string said = testing::internal::GetCapturedStderr();
  for (const char* what : {"banner adverts", "interstitial adverts", "rewarded videos"}) {
    SCOPED_TRACE(what);
    const std::string line = std::string("quorvane: ") + what + " are not available on the desktop yet\n";
    const size_t at = said.find(line);
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "said more than once";
  }

  interstitial.load();
  EXPECT_NE(interstitial.status(), "Ready");
  rewarded.show();
  EXPECT_FALSE(rewarded.ready());
  EXPECT_TRUE(rewarded.take_events().empty());
  banner.add("unit", 1);
  EXPECT_EQ(banner.width(), 320);
  EXPECT_EQ(banner.height(), 50);

  testing::internal::CaptureStderr();
  // With no place name init must print nothing at all, which is why the whole capture is compared
  // with empty text.
  InertBanner silent;
  silent.init("unit");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace qv
