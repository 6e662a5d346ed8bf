// Showing and hiding the control bar, its banner, and the clock face's tap.
#include <gtest/gtest.h>

#include "clock/control_bar.h"
#include "support/clock_rig.h"

namespace qv::clocktest {
namespace {

// Draws nothing and is told apart only by its role, so this one class can play each of the mode
// buttons, the menu and the colour picker.
class StandIn : public Component {
 public:
  explicit StandIn(std::string name) : name_(std::move(name)) {}
  void on_draw(Canvas&) override {}
  const char* type_name() const override { return "StandIn"; }
  std::string role() const override { return name_; }

 private:
  std::string name_;
};

int count_of(const Runtime& rt, const std::string& name) {
  int n = 0;
  for (StandIn* c : rt.all<StandIn>()) n += c->role() == name;
  return n;
}

// Seven mode buttons at their offsets and the settings menu at the origin.
void register_stand_ins(App& app) {
  const double offsets[] = {291, 391, 491, 591, 691, 791, 891};
  for (int i = 0; i < 7; ++i) {
    const std::string name = "mode" + std::to_string(i);
    const double dx = offsets[i];
    // The lambdas are kept by the bar after this loop has ended, so they capture name and dx by
    // value; references would dangle.
    control_bar(app).add(kit::GroupMember{
        name, [name, dx](Runtime& rt, double x, double y) { rt.create<StandIn>(x + dx, y, name); },
        [name](const Runtime& rt) { return count_of(rt, name); }, 1,
        [name](Runtime& rt) {
          for (StandIn* c : rt.all<StandIn>()) if (c->role() == name) rt.destroy(c);
        }});
  }
  control_bar(app).add(kit::GroupMember{
      "menu", [](Runtime& rt, double, double) { rt.create<StandIn>(0, 0, "menu"); },
      [](const Runtime& rt) { return count_of(rt, "menu"); }, 1,
      [](Runtime& rt) {
        for (StandIn* c : rt.all<StandIn>()) if (c->role() == "menu") rt.destroy(c);
      }});
}

struct BarRig : ClockRig {
  explicit BarRig(int fps = 30) : ClockRig(fps, utc_us_of(2026, 4, 1, 9, 30, 0, 250)) {
    register_stand_ins(*app);
    open("clock");
  }
  int members() const { return rt.count<StandIn>(); }
};

TEST(ControlBar, HidesAfterTwentyTimesFIdleCounts) {
  for (int fps : {30, 60}) {
    SCOPED_TRACE(fps);
    BarRig rig(fps);
    rig.frame();
    EXPECT_EQ(rig.members(), 8);
    // Frames so far: 1 + (10 F - 2) = 10 F - 1, or 299 at 30 fps, one short of the limit. The idle
    // count gains two per frame, so 20 F = 600 is reached in frame 300.
    rig.run(10 * fps - 2);
    EXPECT_EQ(rig.state().button_react, 1);
    rig.frame();  // frame 10 F: the second count reaches 20 F
    EXPECT_EQ(rig.state().button_react, 0);
    EXPECT_EQ(rig.state().a, 1);
    // The timeout only turns the flags in this frame; the members and the banner go in the next
    // one.
    EXPECT_EQ(rig.members(), 8);
    rig.frame();
    EXPECT_EQ(rig.members(), 0);
    EXPECT_FALSE(rig.platform.banner.shown);
  }
}

TEST(ControlBar, MembersArePlacedRelativeToTheClock) {
  BarRig rig;
  rig.frame();
  std::vector<double> xs;
  for (StandIn* c : rig.rt.all<StandIn>()) xs.push_back(c->x);
  // The menu comes last because it was registered last. The buttons stand exactly at their
  // offsets, so the position passed to them has x = 0.
  EXPECT_EQ(xs, (std::vector<double>{291, 391, 491, 591, 691, 791, 891, 0}));
}

// Taps at 4 s and 10 s: hidden at the first, shown at the second, hidden again by itself
// 6 s later because the idle count resumes where the first tap left it.
TEST(ControlBar, TapTimeline) {
  // The bar has 300 visible frames at 30 fps before it hides itself. About 120 are used up before
  // the first tap, the hidden stretch uses none, and the remaining 180 run from frame 300 to 480.
  BarRig rig;
  rig.run(119);
  rig.tap();
  rig.frame();  // frame 120
  EXPECT_EQ(rig.state().button_react, 0);
  // After a tap the members go in the same frame, whereas the idle timeout takes one frame more.
  EXPECT_EQ(rig.members(), 0);
  rig.run(179);
  EXPECT_EQ(rig.members(), 0);
  rig.tap();
  rig.frame();  // frame 300
  EXPECT_EQ(rig.members(), 8);
  EXPECT_EQ(rig.state().stop_react, 1);
  EXPECT_EQ(rig.state().timer_react, 1);
  rig.run(179);
  EXPECT_EQ(rig.state().button_react, 1);
  rig.frame();  // frame 480 = 16 s
  EXPECT_EQ(rig.state().button_react, 0);
  rig.frame();
  EXPECT_EQ(rig.members(), 0);
}

TEST(ControlBar, PartlyPresentBarIsNeitherShownNorHidden) {
  BarRig rig;
  rig.frame();
  // Takes out "mode3" through its own remover, leaving seven of eight. Each of the two taps then
  // asks for one direction, and neither may change the number of members.
  control_bar(*rig.app).members()[3].remove(rig.rt);
  rig.tap();
  rig.frame();
  EXPECT_EQ(rig.members(), 7);  // not hidden
  rig.tap();
  rig.frame();
  EXPECT_EQ(rig.members(), 7);  // not shown either
}

TEST(ControlBar, NothingRegisteredMeansNoBarAndNoRoll) {
  ClockRig rig(30, utc_us_of(2026, 4, 1, 9, 30, 0));
  rig.open("clock");
  // A roll would advance the random seed, so an unchanged seed shows that none was made.
  const uint64_t seed = rig.platform.system.seed;
  rig.run(5);
  EXPECT_EQ(rig.platform.system.seed, seed);
  EXPECT_EQ(rig.platform.log.count("banner_add"), 0);
}

// The roll gives 0 a quarter of the time; otherwise a phone gets a banner at the bottom
// centre, and every roll and every hide removes the previous one first.
TEST(ControlBar, BannerRollAndPlacement) {
  struct Row {
    OsType os;
    bool banners;
  };
  for (const Row row : {Row{OsType::Android, true}, Row{OsType::Ios, true}, Row{OsType::Desktop, false},
                        Row{OsType::Web, false}}) {
    SCOPED_TRACE(static_cast<int>(row.os));
    BarRig rig;
    // The constructor has opened the screen without running a frame, so this platform is in force
    // before the first roll.
    rig.platform.system.os = row.os;
    int rolls[3] = {0, 0, 0};
    constexpr int kOpenings = 400;
    for (int i = 0; i < kOpenings; ++i) {
      rig.platform.log.take();
      rig.open("clock");
      rig.frame();  // shown: remove, roll, maybe place
      std::vector<std::string> banner_calls;
      // take() also empties the log, so the banner_remove count after the tap covers only the
      // hide.
      for (const ServiceCall& c : rig.platform.log.take()) {
        if (c.kind.rfind("banner", 0) == 0) banner_calls.push_back(c.kind);
      }
      ASSERT_FALSE(banner_calls.empty());
      EXPECT_EQ(banner_calls[0], "banner_remove");
      const int roll = static_cast<int>(rig.state().ad_control);
      // These two are ASSERTs because roll indexes the three-element array below.
      ASSERT_GE(roll, 0);
      ASSERT_LE(roll, 2);
      ++rolls[roll];
      const bool placed = rig.platform.banner.shown;
      EXPECT_EQ(placed, row.banners && roll != 0);
      if (placed) {
        // A 320 by 50 banner at the bottom centre of a 1280 by 720 screen: x = 480, y = 670.
        EXPECT_EQ(rig.platform.banner.x, (1280 - 320) * 0.5);
        EXPECT_EQ(rig.platform.banner.y, 720 - 50);
        EXPECT_EQ(rig.state().bannerId, rig.app->config.banner_unit_id);
      }
      rig.tap();  // hidden: the banner goes with the bar
      rig.frame();
      EXPECT_EQ(rig.platform.log.count("banner_remove"), 1);
      EXPECT_FALSE(rig.platform.banner.shown);
    }
    // Out of 400 openings about 100, 200 and 100 are expected, each give or take 40. The standard
    // deviations are about 9, 10 and 9, so the margin is at least four of them.
    EXPECT_NEAR(rolls[0], kOpenings / 4, kOpenings / 10);
    EXPECT_NEAR(rolls[1], kOpenings / 2, kOpenings / 10);
    EXPECT_NEAR(rolls[2], kOpenings / 4, kOpenings / 10);
  }
}

TEST(ControlBar, TapToggleFlipsTheBarAndTheControlsFollow) {
  ClockRig rig(30, 0);
  AppState& st = rig.state();
  struct Row {
    double react, a, stop_a;
    double want_react, want_a, want_follow, want_stop_a;
  };
  // react, a and stop_a each turn into their logical not, while the follow value is what a held
  // before the tap. In the last row 0.2, 7 and 3 all become 0 and the controls receive the old 7,
  // so the toggle must read a before overwriting it.
  const Row rows[] = {{1, 0, 1, 0, 1, 0, 0}, {0, 1, 0, 1, 0, 1, 1}, {0.2, 7, 3, 0, 0, 7, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.react);
    st.button_react = r.react;
    st.a = r.a;
    st.stop_a = st.timer_a = r.stop_a;
    tap_toggle(*rig.app);
    EXPECT_EQ(st.button_react, r.want_react);
    EXPECT_EQ(st.a, r.want_a);
    EXPECT_EQ(st.stop_react, r.want_follow);
    EXPECT_EQ(st.timer_react, r.want_follow);
    EXPECT_EQ(st.stop_a, r.want_stop_a);
    EXPECT_EQ(st.timer_a, r.want_stop_a);
  }
}

TEST(ControlBar, OnlyTheMasterClockTapStopsVibration) {
  ClockRig rig(30, utc_us_of(2026, 4, 1, 9, 30, 0));
  rig.open("clock");
  rig.frame();
  rig.tap();
  rig.frame();
  EXPECT_EQ(rig.platform.log.count("vibrate_stop"), 1);
  rig.open("lap");
  // Drops the stop logged for the master clock's tap, so the count at the end covers the two lap
  // taps alone.
  rig.platform.log.take();
  const double react = rig.state().button_react;
  rig.tap(640, 300);  // on the lap clock
  rig.frame();
  rig.tap(640, 700);  // on the lap tap area
  rig.frame();
  EXPECT_EQ(rig.platform.log.count("vibrate_stop"), 0);
  EXPECT_EQ(rig.state().button_react, react);  // toggled twice
}

TEST(ColourPickerHook, ShownAndRemovedWithItsFlagOnceRegistered) {
  ClockRig rig(30, utc_us_of(2026, 4, 1, 9, 30, 0));
  rig.open("clock");
  rig.state().bgc_button_react = 1;
  rig.frame();  // nothing registered: nothing happens
  EXPECT_EQ(rig.rt.count<StandIn>(), 0);
  // Registered while the flag is already set, so the next frame must create it. Its own offset is
  // 0, 0, which makes the 250, 160 checked below the position the hook itself supplies.
  colour_picker(*rig.app).add(kit::member<StandIn>("picker", 0, 0, std::string("picker")));
  rig.frame();
  ASSERT_EQ(rig.rt.count<StandIn>(), 1);
  EXPECT_EQ(rig.rt.first<StandIn>()->x, 250);
  EXPECT_EQ(rig.rt.first<StandIn>()->y, 160);
  // With the flag still set, a further frame must not create a second picker.
  rig.frame();
  EXPECT_EQ(rig.rt.count<StandIn>(), 1);
  rig.state().bgc_button_react = 0;
  rig.frame();
  EXPECT_EQ(rig.rt.count<StandIn>(), 0);
}

}  // namespace
}  // namespace qv::clocktest
