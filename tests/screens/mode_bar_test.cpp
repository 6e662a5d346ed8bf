/*
 * Taps the mode buttons by role on a test runtime and checks the outcome in three places: the
 * button components, the counters in app.state and the screen the runtime shows. A tap is queued
 * as a press and a release and takes effect in the frame that follows, so the checks read the
 * state after that frame. The counters outlive a change of screen, which is why loops that need a
 * clean start assign a fresh AppState before opening the main clock.
 */
#include "screens/mode_bar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/flip_digit.h"
#include "screens/screens_fixture.h"

namespace qv {
namespace {

namespace screen_id = screen;

struct ModeBarTest : testing::ScreensFixture {};

TEST_F(ModeBarTest, TheBarIsOneMemberOfSevenButtonsOnTheClockRow) {
  register_screens(app);  // a second registration adds nothing
  // The mode bar, then the settings menu's button.
  ASSERT_EQ(control_bar(app).size(), 2u);
  EXPECT_EQ(control_bar(app).members()[0].name, kModeBarMember);
  const kit::GroupMember& bar = mode_bar();
  EXPECT_EQ(bar.full_count, 7);
  open(screen_id::kMainRoom);
  // Opening the screen already brought a bar up; it has to go first, or the count would not start
  // from 0.
  hide_bar();
  EXPECT_EQ(bar.count(rt), 0);
  bar.create(rt, layout::kClockX, layout::kClockY);
  EXPECT_EQ(bar.count(rt), 7);
  const char* roles[] = {"alert", "seconds", "date", "hour format", "stopwatch", "timer", "analog"};
  const std::vector<ModeButton*> buttons = rt.all<ModeButton>();
  // Index i stands for the same button in the roles, the offsets and the image ids, so the ids
  // from kButtonAlertMode on must keep the order of the bar: analog, at 6, uses kButtonAlertMode +
  // 6.
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(roles[i]);
    EXPECT_EQ(buttons[i]->role(), roles[i]);
    EXPECT_EQ(buttons[i]->x, layout::kClockX + kModeBarOffsets[i]);
    EXPECT_EQ(buttons[i]->y, layout::kClockY);
    EXPECT_EQ(buttons[i]->depth, -10);
    EXPECT_EQ(buttons[i]->image, art::kButtonAlertMode + i);
  }
  // Centred on the display and clear of the banner (bottom 50) even at the top of the pop.
  EXPECT_DOUBLE_EQ((buttons.front()->x + buttons.back()->x) / 2, kLogicalWidth / 2.0);
  EXPECT_LT(layout::kClockY + 42 * 1.1, kLogicalHeight - 50);
  bar.remove(rt);
  EXPECT_EQ(bar.count(rt), 0);
}

TEST_F(ModeBarTest, ButtonsPopInAndShowTheirCounter) {
  open(screen_id::kMainRoom);
  hide_bar();
  // Set before the bar is built: the frame is checked right after create(), with no frame run in
  // between.
  app.state.button_G = 2;
  mode_bar().create(rt, layout::kClockX, layout::kClockY);
  app.state.button_react = 1;  // wanted and all there: the control bar leaves it alone
  ModeButton* analog = find<ModeButton>("analog");
  EXPECT_EQ(analog->image_index, 2);
  EXPECT_EQ(analog->image_speed, 0);
  // The scale after each frame: it peaks at 1.1, loses 0.05 a frame and then rests at exactly 1.0.
  const double expected[] = {1.1, 1.05, 1.0, 1.0, 1.0};
  for (double scale : expected) {
    frames(1);
    EXPECT_NEAR(analog->xscale, scale, 1e-9);
    EXPECT_EQ(analog->xscale, analog->yscale);
  }
  EXPECT_EQ(analog->xscale, 1.0);
  EXPECT_EQ(analog->pop_step(), 0);
}

TEST_F(ModeBarTest, ModeButtonsAlternateBetweenTheirScreenAndTheMainClock) {
  struct Row {
    const char* name;
    std::vector<std::pair<const char*, const char*>> taps;  // button, screen after the tap
  } rows[] = {
      {"seconds three times",
       {{"seconds", screen_id::kRoomSec}, {"seconds", screen_id::kMainRoom}, {"seconds", screen_id::kRoomSec}}},
      {"seconds then date", {{"seconds", screen_id::kRoomSec}, {"date", screen_id::kRoomMonyoil}}},
      {"every mode twice",
       {{"stopwatch", screen_id::kRoomStopw}, {"stopwatch", screen_id::kMainRoom}, {"timer", screen_id::kRoomTimer},
        {"timer", screen_id::kMainRoom}, {"analog", screen_id::kRoomAnalog}, {"analog", screen_id::kMainRoom},
        {"date", screen_id::kRoomMonyoil}, {"date", screen_id::kMainRoom}}},
      {"another mode clears the first",
       {{"timer", screen_id::kRoomTimer}, {"analog", screen_id::kRoomAnalog}, {"timer", screen_id::kRoomTimer}}},
      // The hour-format button clears the stopwatch's counter: its next tap reopens it.
      {"hour format on the stopwatch",
       {{"stopwatch", screen_id::kRoomStopw}, {"hour format", screen_id::kRoomStopw},
        {"stopwatch", screen_id::kRoomStopw}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Without the reset a counter left by one row would turn the first tap of the next into a
    // return to the main clock.
    app.state = AppState{};
    open(screen_id::kMainRoom);
    for (const auto& [button, expected] : row.taps) {
      SCOPED_TRACE(button);
      tap(button);
      EXPECT_EQ(rt.screen(), expected);
    }
  }
  // The last row: the stopwatch's counter was cleared by the hour-format tap, then stepped.
  EXPECT_EQ(app.state.button_F, 1);
  // Switching straight from one mode to another must leave one counter standing, or a later tap on
  // the first button would lead to the main clock instead of its own screen.
  app.state = AppState{};
  open(screen_id::kMainRoom);
  tap("seconds");
  tap("date");
  EXPECT_EQ(app.state.button_C, 0);
  EXPECT_EQ(app.state.button_B, 1);
}

// The gate is app.state.timewindow. While it is 0, a tap on the hour format changes neither
// count_hour24 nor button_E; a tap on seconds sets it back to 1, and the next hour-format tap
// counts again.
TEST_F(ModeBarTest, TimerAndAnalogCloseTheHourFormatGateUntilSecondsOrDate) {
  for (const char* closer : {"timer", "analog"}) {
    SCOPED_TRACE(closer);
    app.state = AppState{};
    open(screen_id::kMainRoom);
    tap(closer);
    EXPECT_EQ(app.state.timewindow, 0);
    tap("hour format");
    EXPECT_EQ(app.state.count_hour24, 0);
    EXPECT_EQ(app.state.button_E, 0);
    tap("stopwatch");  // leaves the gate as it was
    tap("hour format");
    EXPECT_EQ(app.state.count_hour24, 0);
    tap("seconds");
    EXPECT_EQ(app.state.timewindow, 1);
    tap("hour format");
    EXPECT_EQ(app.state.count_hour24, 1);
    EXPECT_EQ(app.state.button_E, 1);
  }
}

TEST_F(ModeBarTest, StopwatchTimerAndAnalogLeaveTheTwelveHourOffset) {
  for (const char* mode : {"stopwatch", "timer", "analog"}) {
    SCOPED_TRACE(mode);
    app.state = AppState{};
    open(screen_id::kMainRoom);
    tap("hour format");
    // One more frame lets the offset reach -12. The assertion ends the test if it has not, since
    // the checks below would then say nothing about the offset being kept.
    frames(1);
    ASSERT_EQ(app.state.number_hour24, -12);
    tap(mode);
    EXPECT_EQ(app.state.count_hour24, 0);
    EXPECT_EQ(app.state.number_hour24, -12);
    EXPECT_EQ(app.state.ampm, 1);
  }
}

// The fixture's clock stands at 15:30:20. The cards of the ones digit start at image 10, so hour
// 15 shows images 1 and 15; with the offset of -12 it is hour 3, images 0 and 13.
TEST_F(ModeBarTest, HourFormatWalkThroughOnTheMainClock) {
  open(screen_id::kMainRoom);
  // Runs a frame before it reads the cards, so in the loop below it must come before the checks of
  // app.state, which then see the settled values.
  auto hour_cards = [this] {
    frames(1);
    return std::vector<ImageSetId>{find<FlipDigit>("large hour tens")->image, find<FlipDigit>("large hour ones")->image};
  };
  EXPECT_EQ(hour_cards(), (std::vector<ImageSetId>{1, 15}));
  struct Row {
    double count_hour24, number_hour24, ampm;
    std::vector<ImageSetId> cards;
  } rows[] = {{1, -12, 1, {0, 13}}, {0, 0, 0, {1, 15}}, {1, -12, 1, {0, 13}}};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE("tap " + std::to_string(++n));
    tap("hour format");
    EXPECT_EQ(rt.screen(), screen_id::kMainRoom);
    EXPECT_EQ(hour_cards(), row.cards);
    EXPECT_EQ(app.state.count_hour24, row.count_hour24);
    EXPECT_EQ(app.state.number_hour24, row.number_hour24);
    EXPECT_EQ(app.state.ampm, row.ampm);
  }
}

TEST_F(ModeBarTest, AlertModeCyclesSoundVibrationOff) {
  open(screen_id::kMainRoom);
  const double expected[] = {1, 2, 0, 1};
  for (double mode : expected) {
    // The screen's name stays the same across the tap, so a new serial on the first component is
    // what tells a rebuild from no change.
    const uint64_t before = rt.components().front()->serial();
    tap("alert");
    EXPECT_EQ(app.state.sound_timer_button, mode);
    EXPECT_EQ(app.state.button_D, mode);
    EXPECT_EQ(rt.screen(), screen_id::kMainRoom);
    EXPECT_NE(rt.components().front()->serial(), before);  // rebuilt
  }
}

// Sees the mode buttons in the update phase, after the taps of the frame.
struct Spy : Component {
  explicit Spy(std::vector<std::string>& log) : log_(log) {}
  void on_update() override {
    for (ModeButton* b : runtime().all<ModeButton>())
      if (b->role() == "hour format") {
        char line[64];
        std::snprintf(line, sizeof line, "frame %d %s scale %.1f", int(b->image_index),
                      b->resets_ampm() ? "resets" : "keeps", b->xscale);
        log_.push_back(line);
      }
  }
  const char* type_name() const override { return "Spy"; }
  // Refers to the test's own vector, which must outlive the component.
  std::vector<std::string>& log_;
};

TEST_F(ModeBarTest, ATappedButtonRecreatesItselfInItsNewForm) {
  std::vector<std::string> log;
  show([&](Runtime& r) {
    r.create<Spy>(0, 0, log);
    mode_bar().create(rt, layout::kClockX, layout::kClockY);
  });
  // Three frames take the pop down to 1.0; clearing the log afterwards leaves just the line
  // written during the tap.
  frames(3);
  log.clear();
  const ModeButton* before = find<ModeButton>("hour format");
  tap("hour format");  // counter 1: the form that leaves ampm alone
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "frame 1 keeps scale 1.0");
  EXPECT_NE(find<ModeButton>("hour format"), before);
  EXPECT_EQ(app.state.ampm, 0);  // the rebuilt screen's bar form cleared it again
  app.state.ampm = 1;
  log.clear();
  tap("hour format");  // counter 2: the form that sets ampm to 0
  EXPECT_EQ(log[0], "frame 2 resets scale 1.0");
  // The counter still reads 2 here, while the walk-through on the main clock reads 0 one frame
  // after its second tap.
  EXPECT_EQ(app.state.count_hour24, 2);
}

}  // namespace
}  // namespace qv
