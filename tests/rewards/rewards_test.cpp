// Earning gold on the clock screens, frame by frame with the fake rewarded-video service:
// the listener's sentinels, the gold button, the review link and the other menu items.
#include <gtest/gtest.h>

#include <string>

#include "core/base64.h"
#include "core/ini.h"
#include "rewards/gold.h"
#include "rewards/gold_items.h"
#include "rewards/reward_listener.h"
#include "rewards/rewards.h"
#include "screens/screens_fixture.h"
#include "screens/settings_menu.h"

namespace qv {
namespace {

struct RewardsTest : testing::ScreensFixture {
  void press_on(const Component* c) {
    ASSERT_NE(c, nullptr);
    const Rect a = c->touch_area();
    rt.queue_pointer({PointerEvent::Kind::Press, a.left + a.w / 2, a.top + a.h / 2});
    frames(1);
    rt.queue_pointer({PointerEvent::Kind::Release, a.left + a.w / 2, a.top + a.h / 2});
    frames(1);
  }
  void open_menu() {
    open(screen::kMainRoom);
    frames(1);
    press_on(rt.first<SettingsMenu>());
    ASSERT_EQ(app.state.menu_creat, 1);
  }
  std::string stored_gold() const {
    const std::optional<std::string> text = platform.memory_files.read("global.rhfem.ini");
    if (!text) return "(no file)";
    return base64_decode(IniDocument::parse(*text).get("data", "rhfem").value_or(""));
  }
  int count(const char* kind) const { return platform.log.count(kind); }
};

TEST_F(RewardsTest, TheListenerKeepsItsSentinelsAndRaisesOnePendingRewardPerVideo) {
  open(screen::kMainRoom);
  frames(1);
  RewardListener* l = rt.first<RewardListener>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->skipped_video(), RewardListener::kNothingYet);
  EXPECT_EQ(l->x, 640);
  EXPECT_EQ(l->y, 360);

  // A request through the listener clears its sentinel and asks after a ready video.
  platform.rewarded.is_ready = false;
  l->on_release();
  EXPECT_FALSE(l->skipped_video().has_value());
  EXPECT_EQ(count("video_show"), 0);
  platform.rewarded.is_ready = true;
  platform.rewarded.outcomes = {"skip"};
  l->on_release();
  EXPECT_EQ(count("video_show"), 1);
  frames(1);
  EXPECT_EQ(l->skipped_video(), 1);
  EXPECT_EQ(app.state.rhfem_sub, 0);
  EXPECT_EQ(app.state.rhfem, 0);

  // Failed: nothing changes. Completed: 0 until the draw turns it into the pending flag.
  platform.rewarded.outcomes = {"fail"};
  l->on_release();
  frames(1);
  EXPECT_FALSE(l->skipped_video().has_value());
  platform.rewarded.outcomes = {"complete"};
  l->on_release();
  deliver_video_events(app);  // as the next frame's service phase does
  EXPECT_EQ(l->skipped_video(), 0);
  EXPECT_EQ(app.state.rhfem, 1);
  frames(1);
  EXPECT_EQ(l->skipped_video(), RewardListener::kRewarded);
  EXPECT_EQ(app.state.rhfem_sub, 1);
  EXPECT_EQ(app.state.rhfem, 1);
  // The gold button's update clears the flag; the credit was made with the event.
  frames(1);
  EXPECT_EQ(app.state.rhfem_sub, 0);
  EXPECT_EQ(app.state.rhfem, 1);
  EXPECT_EQ(l->skipped_video(), RewardListener::kRewarded);
}

TEST_F(RewardsTest, EveryCompletedVideoCreditsOneGoldHoweverManyListenersOrButtons) {
  open(screen::kMainRoom);
  frames(1);
  // The bar hidden and shown again: a second listener on the screen.
  hide_bar();
  app.state.button_react = 1;
  frames(2);
  ASSERT_EQ(rt.count<RewardListener>(), 2);
  app.state.rhfem = 15;
  platform.rewarded.outcomes = {"complete", "complete"};
  platform.rewarded.show();
  platform.rewarded.show();  // two completions before any gold button update
  frames(1);
  EXPECT_EQ(app.state.rhfem, 17);
  EXPECT_EQ(stored_gold(), "17");

  // No gold button and no listener needed: the settings screens credit as well.
  open(screen::kTimeRoom);
  platform.rewarded.outcomes = {"skip", "complete"};
  platform.rewarded.show();
  frames(1);
  EXPECT_EQ(app.state.rhfem, 17);  // skipped: nothing
  platform.rewarded.show();
  frames(1);
  EXPECT_EQ(app.state.rhfem, 18);
  EXPECT_EQ(stored_gold(), "18");
}

TEST_F(RewardsTest, TheGoldButtonStartsAVideoOnlyWhileTheMenuIsOpen) {
  open(screen::kMainRoom);
  frames(1);
  GoldButton* gold = rt.first<GoldButton>();
  ASSERT_NE(gold, nullptr);
  EXPECT_TRUE(commands_of(art::kGoldButton).empty());  // nothing shows with the menu closed
  rt.queue_pointer({PointerEvent::Kind::Press, gold->x, gold->y});
  frames(1);
  EXPECT_EQ(count("video_show"), 0);
  EXPECT_EQ(app.state.rhfem, 0);

  press_on(rt.first<SettingsMenu>());
  EXPECT_EQ(gold->menu_state(), 1);
  EXPECT_EQ(commands_of(art::kGoldButton).at(0).frame, 1);
  // No ready query: the button asks for a video whatever the service says.
  platform.rewarded.is_ready = false;
  press_on(gold);
  EXPECT_EQ(count("video_show"), 1);
  EXPECT_EQ(app.state.rhfem, 1);
  EXPECT_EQ(stored_gold(), "1");
}

TEST_F(RewardsTest, TheReviewLinkCreditsTenAtOnceAndIsThenGoneForGood) {
  app.state.rhfem = 5;
  open_menu();
  ReviewLink* link = rt.first<ReviewLink>();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(commands_of(art::kReviewLink).at(0).frame, 1);
  press_on(link);
  EXPECT_EQ(app.state.review_check, 1);
  EXPECT_EQ(app.state.rhfem, 15);
  EXPECT_EQ(stored_gold(), "15");
  ASSERT_EQ(count("store"), 1);
  for (const ServiceCall& c : platform.log.peek()) {
    if (c.kind == "store") {
      EXPECT_EQ(c.text.at("url"), "market://details?id=" + app.config.own_package_id);
    }
  }

  // Closed at once and reopened: the 10 gold are kept, the link is neither drawn nor heard.
  press_on(rt.first<SettingsMenu>());
  press_on(rt.first<SettingsMenu>());
  EXPECT_EQ(app.state.rhfem, 15);
  EXPECT_TRUE(commands_of(art::kReviewLink).empty());
  const Rect a = rt.first<ReviewLink>()->touch_area();
  rt.queue_pointer({PointerEvent::Kind::Press, a.left + 5, a.top + 5});
  frames(40);
  EXPECT_EQ(app.state.rhfem, 15);
  EXPECT_EQ(count("store"), 1);
  EXPECT_EQ(app.state.menu_creat, 1);  // the press landed on the panel
}

TEST_F(RewardsTest, TheEditionAdvertOpensTheOtherEditionsPage) {
  open_menu();
  press_on(rt.first<EditionAdButton>());
  ASSERT_EQ(count("store"), 1);
  for (const ServiceCall& c : platform.log.peek()) {
    if (c.kind == "store") {
      EXPECT_EQ(c.text.at("url"), "market://details?id=" + app.config.other_edition_package_id);
    }
  }
  EXPECT_EQ(app.state.menu_creat, 1);
}

TEST_F(RewardsTest, TheBalanceAndTheCardsDrawOnlyWhileTheMenuIsOpen) {
  app.state.rhfem = 16;
  open_menu();
  // The figures, one cell each, their tops at y 200 and the row centred on x 480.
  const std::vector<DrawCommand> figures = commands_of(art::kBalanceDigits);
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].frame, 1);
  EXPECT_EQ(figures[1].frame, 6);
  const double cell = figures[0].image->width;
  EXPECT_NEAR(figures[1].x - figures[0].x, cell, 1e-9);
  EXPECT_NEAR(figures[0].x + cell, 480, 1e-9);
  for (const DrawCommand& c : figures) EXPECT_EQ(c.y, 200);
  EXPECT_EQ(commands_of(art::kCoin).at(0).x, 320);
  EXPECT_EQ(commands_of(art::kCoin).at(0).y, 180);
  EXPECT_EQ(commands_of(art::kGoldInfo).at(0).x, 0);
  EXPECT_EQ(commands_of(art::kEditionAd).at(0).x, 640);
  EXPECT_EQ(commands_of(art::kEditionAd).at(0).y, 360);

  // The menu closed while the balance text lives on: it draws nothing.
  app.state.menu_creat = 0;
  frames(1);
  EXPECT_TRUE(commands_of(art::kBalanceDigits).empty());
}

}  // namespace
}  // namespace qv
