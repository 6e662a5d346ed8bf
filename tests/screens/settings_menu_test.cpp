// The settings menu driven frame by frame on the clock screens: opening and closing, the
// entries, the shade, a menu left open across a screen change, and the settings screens'
// way back.
#include "screens/settings_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alerts/change_overlay.h"
#include "rewards/gold_items.h"
#include "rewards/reward_listener.h"
#include "screens/screens_fixture.h"
#include "screens/settings_frame.h"

namespace qv {
namespace {

namespace screen_id = screen;

struct SettingsMenuTest : testing::ScreensFixture {
  void press(double x, double y) {
    rt.queue_pointer({PointerEvent::Kind::Press, x, y});
    frames(1);
  }
  void release(double x, double y) {
    rt.queue_pointer({PointerEvent::Kind::Release, x, y});
    frames(1);
  }
  void tap_on(const Component* c) {
    ASSERT_NE(c, nullptr);
    const Rect a = c->touch_area();
    const double x = a.left + a.w / 2, y = a.top + a.h / 2;
    press(x, y);
    release(x, y);
  }
  // Opens a clock screen and lets its bar come up.
  void open_clock(const char* id = screen_id::kMainRoom) {
    open(id);
    frames(1);
    ASSERT_NE(rt.first<SettingsMenu>(), nullptr);
  }
  MenuEntry* entry(const std::string& role) const { return find<MenuEntry>(role); }
  // Everything the open menu shows, by type: the eight items, the beep entry and the shade.
  int overlay_parts() const {
    return rt.count<MenuPanel>() + rt.count<MenuEntry>() + rt.count<CoinBadge>() + rt.count<EditionAdButton>() +
           rt.count<GoldInfoPanel>() + rt.count<ReviewLink>() + rt.count<MenuShade>();
  }
};

TEST_F(SettingsMenuTest, TheButtonIsTheBarsEighthMemberAndOpensAndClosesEverythingInOneFrame) {
  open_clock();
  const SettingsMenu* button = rt.first<SettingsMenu>();
  EXPECT_EQ(button->x, 0);
  EXPECT_EQ(button->y, 0);
  // Its disc stands at the right end of the mode bar's row, clear of the last button.
  const Rect area = button->touch_area();
  EXPECT_DOUBLE_EQ(area.left + area.w / 2, 1040);
  EXPECT_DOUBLE_EQ(area.top + area.h / 2, layout::kClockY);
  EXPECT_EQ(rt.count<RewardListener>(), 1);

  // Press: the whole overlay, balance text included, exists and draws in the press's frame.
  press(1040, 620);
  EXPECT_EQ(app.state.menu_creat, 1);
  EXPECT_EQ(overlay_parts(), 10);
  EXPECT_EQ(rt.count<GoldBalanceText>(), 1);
  std::vector<std::string> roles;
  for (const MenuEntry* e : rt.all<MenuEntry>()) roles.push_back(e->role());
  EXPECT_EQ(roles, (std::vector<std::string>{"chime", "colour", "vibration", "beep"}));
  for (ImageSetId id : {art::kMenuPanel, art::kEntryChime, art::kEntryBeep, art::kCoin,
                        art::kGoldInfo, art::kReviewLink, art::kEditionAd, art::kGoldButton}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(commands_of(id).size(), 1u);
  }
  // The shade: black at 60 % over the right half.
  int shades = 0;
  for (const DrawCommand& c : canvas.display_list()) {
    if (c.kind != DrawCommand::Kind::FillRect || c.rect != Rect{640, 0, 640, 720}) continue;
    ++shades;
    EXPECT_EQ(c.color, (Rgba{0, 0, 0, 153}));
  }
  EXPECT_EQ(shades, 1);
  EXPECT_EQ(commands_of(art::kMenuPanel)[0].x, 0);
  release(1040, 620);

  // Second press: all of it goes at once; the balance text stays but draws nothing.
  press(1040, 620);
  EXPECT_EQ(app.state.menu_creat, 0);
  EXPECT_EQ(overlay_parts(), 0);
  EXPECT_EQ(rt.count<GoldBalanceText>(), 1);
  for (const DrawCommand& c : canvas.display_list()) EXPECT_NE(c.kind, DrawCommand::Kind::Text);
  // The button's image is the same in both states.
  EXPECT_EQ(commands_of(art::kMenuButton).at(0).frame, 0);
  press(1040, 620);
  EXPECT_EQ(commands_of(art::kMenuButton).at(0).frame, 0);
  EXPECT_EQ(rt.count<GoldBalanceText>(), 1);  // one text serves every opening
}

TEST_F(SettingsMenuTest, ThePressClearsTheChangeDialogsState) {
  open_clock();
  app.state.change_vibrate = 2;
  app.state.check_vibrate = 1;
  app.state.change_beep = 3;
  press(1040, 620);
  EXPECT_EQ(app.state.change_vibrate, 0);
  EXPECT_EQ(app.state.check_vibrate, 0);
  EXPECT_EQ(app.state.change_beep, 0);
}

TEST_F(SettingsMenuTest, EachEntryOpensItsScreenAndClosesTheMenu) {
  struct Row {
    const char* role;
    const char* screen;
  } rows[] = {{"chime", screen_id::kTimeRoom},
              {"colour", screen_id::kColorRoom},
              {"vibration", screen_id::kVibrateRoom},
              {"beep", screen_id::kBeepRoom}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.role);
    open_clock(screen_id::kRoomSec);
    press(1040, 620);
    const Rect a = entry(row.role)->touch_area();
    press(a.left + a.w / 2, a.top + a.h / 2);
    EXPECT_EQ(rt.screen(), row.screen);
    EXPECT_EQ(app.state.menu_creat, 0);
    EXPECT_EQ(app.state.time + app.state.color + app.state.vibrate + app.state.beep, 0);
    // The settings screen: its title and a way back.
    const SettingsScreenFrame* frame = rt.first<SettingsScreenFrame>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(overlay_parts(), 0);
    frames(1);
    bool titled = false;
    for (const DrawCommand& c : canvas.display_list()) titled |= c.kind == DrawCommand::Kind::Text && c.text == frame->role();
    EXPECT_TRUE(titled);
    ASSERT_NE(rt.first<SettingsBackButton>(), nullptr);
    EXPECT_EQ(commands_of(art::kBackButton).size(), 1u);
  }
}

TEST_F(SettingsMenuTest, TheColourEntryStartsBothPageSwitchesOnTheirFirstPage) {
  open_clock();
  app.state.color_switch_num = 1;
  app.state.switch_num = 1;
  press(1040, 620);
  tap_on(entry("colour"));
  EXPECT_EQ(rt.screen(), screen_id::kColorRoom);
  EXPECT_EQ(app.state.color_switch_num, 0);
  EXPECT_EQ(app.state.switch_num, 0);
}

// Six stand-ins for the vibration change dialog, as the alerts layer will register it.
struct OverlayPart : Component {
  const char* type_name() const override { return "OverlayPart"; }
};

TEST_F(SettingsMenuTest, TheVibrationEntryTakesDownAnOpenChangeDialogFirst) {
  for (int i = 0; i < 6; ++i) {
    kit::GroupMember m;
    m.name = "part " + std::to_string(i);
    m.create = [](Runtime& r, double, double) { r.create<OverlayPart>(0, 0); };
    m.count = [i](const Runtime& r) { return r.count<OverlayPart>() > i ? 1 : 0; };
    m.remove = [](Runtime& r) { r.destroy_all<OverlayPart>(); };
    change_overlay(app).add(std::move(m));
  }
  open_clock();
  change_overlay(app).show_if(rt, true, 0, 0);
  ASSERT_EQ(rt.count<OverlayPart>(), 6);
  press(1040, 620);
  app.state.change_vibrate = 2;  // the dialog is open again under the menu
  const Rect a = entry("vibration")->touch_area();
  rt.queue_pointer({PointerEvent::Kind::Press, a.left + 10, a.top + 10});
  // Removed in the press, before the end of the frame replaces the screen.
  int parts_at_switch = -1;
  rt.set_service_pump([&](Runtime& r) { parts_at_switch = r.count<OverlayPart>(); });
  frames(1);
  EXPECT_EQ(parts_at_switch, 0);
  EXPECT_EQ(app.state.change_vibrate, 0);
  EXPECT_EQ(rt.screen(), screen_id::kVibrateRoom);
}

TEST_F(SettingsMenuTest, TheShadeClosesTheMenuWithoutChangingScreen) {
  open_clock(screen_id::kRoomMonyoil);
  press(1040, 620);
  release(1040, 620);
  app.state.time = 1;
  const double bar = app.state.button_react;
  press(900, 100);
  EXPECT_EQ(rt.screen(), screen_id::kRoomMonyoil);
  EXPECT_EQ(app.state.menu_creat, 0);
  EXPECT_EQ(app.state.time, 0);
  EXPECT_EQ(overlay_parts(), 0);
  // The dismissing tap ends there: its release is no tap on the clock face it uncovered.
  release(900, 100);
  EXPECT_EQ(app.state.button_react, bar);
  EXPECT_EQ(rt.count<SettingsMenu>(), 1) << "the bar stays up";
}

// A closed menu is not looked through every frame, yet whatever menu item appears while it
// is closed is gone by the next frame's update, however long it has been closed.
TEST_F(SettingsMenuTest, AClosedMenuTakesDownAnItemThatAppearsLater) {
  open_clock();
  frames(30);
  ASSERT_EQ(app.state.menu_creat, 0);
  rt.create<CoinBadge>(0, 0, app);
  frames(1);
  EXPECT_EQ(rt.count<CoinBadge>(), 0);
  frames(30);
  rt.create<MenuEntry>(0, 0, app, EntryKind::Beep);
  rt.create<ReviewLink>(0, 0, app);
  frames(1);
  EXPECT_EQ(overlay_parts(), 0);
  // And one whole menu (made by hand, as the button would) goes with its panel.
  create_menu(app);
  frames(1);
  EXPECT_EQ(overlay_parts(), 0);
}

TEST_F(SettingsMenuTest, ThePanelKeepsTapsFromTheClockAndTheBarBeneathIt) {
  open_clock();
  press(1040, 620);
  release(1040, 620);
  // A gap of the panel above the clock face, and a spot over the hidden alert button.
  for (double y : {640.0, 262.0}) {
    SCOPED_TRACE(y);
    const double before = app.state.button_react, alerts = app.state.button_D;
    press(340, y);
    release(340, y);
    EXPECT_EQ(app.state.button_react, before);
    EXPECT_EQ(app.state.button_D, alerts);
    EXPECT_EQ(app.state.menu_creat, 1);
  }
}

TEST_F(SettingsMenuTest, AMenuLeftOpenStaysWithoutTheBarAndReopensOnTheNextScreen) {
  open_clock();
  press(1040, 620);
  release(1040, 620);
  // The bar hides (a tap on the clock face is the shade's here, so hide it by its flag).
  app.state.button_react = 0;
  frames(2);
  EXPECT_EQ(rt.count<SettingsMenu>(), 0);
  EXPECT_EQ(overlay_parts(), 10);
  // A screen change removes everything; the flag stays, and the next menu button rebuilds
  // the menu in its first update.
  rt.goto_screen(screen_id::kRoomTimer);
  frames(1);
  EXPECT_EQ(app.state.menu_creat, 1);
  EXPECT_EQ(rt.count<SettingsMenu>(), 1);
  frames(1);
  EXPECT_EQ(overlay_parts(), 10);
  // Screens without a menu button leave the flag alone.
  rt.goto_screen(screen_id::kTimeRoom);
  frames(1);
  EXPECT_EQ(overlay_parts(), 0);
  EXPECT_EQ(app.state.menu_creat, 1);
}

TEST_F(SettingsMenuTest, TheSettingsScreensLeadBackToTheClockTheyWereOpenedFrom) {
  for (const char* from : {screen_id::kRoomSec, screen_id::kRoomStopw, screen_id::kRoomAnalog}) {
    SCOPED_TRACE(from);
    open_clock(from);
    press(1040, 620);
    tap_on(entry("beep"));
    ASSERT_EQ(rt.screen(), screen_id::kBeepRoom);
    // The Back key asks to quit, as on every screen; a No leaves the screen as it was.
    platform.system.answers = {false};
    const int asked = platform.log.count("question");
    rt.queue_key(Key::Back, true);
    rt.queue_key(Key::Back, false);
    frames(1);
    EXPECT_EQ(platform.log.count("question"), asked + 1);
    EXPECT_EQ(rt.screen(), screen_id::kBeepRoom);
    tap_on(rt.first<SettingsBackButton>());
    EXPECT_EQ(rt.screen(), from);
  }
  // Reached another way (the Shift shortcut of the clock), they lead to the plain clock.
  settings_return(app).screen.clear();
  open(screen_id::kColorRoom);
  tap_on(rt.first<SettingsBackButton>());
  EXPECT_EQ(rt.screen(), screen_id::kMainRoom);
}

TEST_F(SettingsMenuTest, BackOnTheMenuButtonAsksToQuitOnce) {
  open_clock();
  platform.system.answers = {false};
  const int asked = platform.log.count("question");
  rt.queue_key(Key::Back, true);
  frames(1);
  EXPECT_EQ(platform.log.count("question"), asked + 1);
}

TEST_F(SettingsMenuTest, AnUnchangedOpenMenuIsNotRasterisedAgain) {
  open_clock();
  press(1040, 620);
  release(1040, 620);
  frames(1);
  // Within the same clock second nothing on screen moves.
  const uint64_t rasterised = canvas.rasterised_frames();
  frames(3);
  EXPECT_EQ(canvas.rasterised_frames(), rasterised);
}

}  // namespace
}  // namespace qv
