// The stopwatch screen's controls through the headless host: the row's host, the three row
// controls and their timing, the lap, clear and lap-list buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "clock/master_clock.h"
#include "stopwatch/lap_book.h"
#include "stopwatch/stopwatch_controls.h"
#include "stopwatch/stopwatch_fixture.h"

namespace qv {
namespace {

constexpr double kStep = 100.0 / 60;  // hundredths per frame at 60 fps

struct StopwatchScreen : testing::StopwatchFixture {
  void SetUp() override { open(screen::kRoomStopw); }
  int row_count() const {
    return rt.count<StopwatchResetButton>() + rt.count<StopwatchStartButton>() + rt.count<StopwatchPauseButton>();
  }
  // The clock face's tap (shows or hides the bar and the row).
  void tap_face() {
    press(640, 120);
    release(640, 120);
    frames(1);
  }
};

TEST_F(StopwatchScreen, OpensWithTheRowTheLapButtonAndTheClearButtonButNoLapList) {
  EXPECT_EQ(st.stop_react, 1);
  EXPECT_EQ(row_count(), 3);
  EXPECT_EQ(rt.count<LapButton>(), 1);
  EXPECT_EQ(rt.count<ClearLapsButton>(), 1);
  EXPECT_EQ(rt.count<LapListButton>(), 0);
  const StopwatchPanel* panel = the<StopwatchPanel>();
  ASSERT_NE(panel, nullptr);
  struct Row {
    Component* c;
    double dx;
  } rows[] = {{the<StopwatchResetButton>(), 19}, {the<StopwatchStartButton>(), 439}, {the<StopwatchPauseButton>(), 859}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.c->type_name());
    EXPECT_EQ(r.c->x, panel->x + r.dx);
    EXPECT_EQ(r.c->y, panel->y + 518);
    // Every control sits fully on screen, between the digits and the mode bar.
    const Rect a = r.c->touch_area();
    EXPECT_GE(a.left, 0);
    EXPECT_LE(a.right(), 1280);
    EXPECT_GT(a.top, 448);
    EXPECT_LT(a.bottom(), 578);
  }
}

TEST_F(StopwatchScreen, StartCountsFromTheNextFramePauseAfterOneMoreStepResetReadsExactlyZero) {
  // Start: the tap's own frame adds nothing, the next one adds a frame's hundredths.
  quick_tap_on<StopwatchStartButton>();
  EXPECT_EQ(reading(), 0);
  frames(1);
  EXPECT_NEAR(reading(), kStep, 1e-9);
  frames(150);
  EXPECT_NEAR(reading(), 151 * kStep, 1e-6);
  // Start while running: the count goes on as it was.
  quick_tap_on<StopwatchStartButton>();
  EXPECT_NEAR(reading(), 152 * kStep, 1e-6);

  // Pause: the tap's frame still adds one step, then nothing.
  quick_tap_on<StopwatchPauseButton>();
  const double paused = reading();
  EXPECT_NEAR(paused, 153 * kStep, 1e-6);
  frames(90);
  EXPECT_EQ(reading(), paused);

  // Start again: counting goes on from the kept reading, hundredths carried.
  quick_tap_on<StopwatchStartButton>();
  frames(30);
  EXPECT_NEAR(reading(), paused + 30 * kStep, 1e-6);
  EXPECT_NEAR(st.stop_ss, 3, 1e-9);

  // Reset while running: zero at the end of the tap's frame, and it stays there.
  quick_tap_on<StopwatchResetButton>();
  EXPECT_EQ(st.stop_s, 0);
  EXPECT_EQ(st.stop_ss, 0);
  frames(30);
  EXPECT_EQ(reading(), 0);
  // The next start counts from zero.
  quick_tap_on<StopwatchStartButton>();
  frames(60);
  EXPECT_NEAR(st.stop_ss, 1, 1e-9);
  EXPECT_NEAR(st.stop_s, 0, 1e-9);
}

TEST_F(StopwatchScreen, ATappedControlIsReCreatedInPlaceWithItsNewImageNumberAndPopsIn) {
  // Start advances the reset control's number; reset and pause their own.
  const uint64_t old_start = the<StopwatchStartButton>()->serial();
  const double start_x = the<StopwatchStartButton>()->x;
  tap_on<StopwatchStartButton>();
  StopwatchStartButton* start = the<StopwatchStartButton>();
  EXPECT_NE(start->serial(), old_start) << "re-created";
  EXPECT_EQ(start->x, start_x);
  EXPECT_EQ(start->image_index, 0) << "the start control always shows image 0";
  EXPECT_EQ(st.stop_B, 1);
  EXPECT_EQ(the<StopwatchResetButton>()->image_index, 0) << "only a re-created control shows a new number";

  tap_on<StopwatchResetButton>();
  EXPECT_EQ(st.stop_B, 2);
  EXPECT_EQ(the<StopwatchResetButton>()->image_index, 2);
  tap_on<StopwatchPauseButton>();
  tap_on<StopwatchPauseButton>();
  tap_on<StopwatchPauseButton>();
  EXPECT_EQ(st.stop_C, 1);
  EXPECT_EQ(the<StopwatchPauseButton>()->image_index, 1);

  // The pop-in of the fresh control: 1.1, 1.05, 1, then rests at exactly 1.
  quick_tap_on<StopwatchPauseButton>();
  const double expected[] = {1.05, 1.0, 1.0, 1.0};
  EXPECT_NEAR(the<StopwatchPauseButton>()->xscale, 1.1, 1e-9);
  for (double e : expected) {
    frames(1);
    EXPECT_NEAR(the<StopwatchPauseButton>()->xscale, e, 1e-9);
  }
  EXPECT_EQ(row_count(), 3) << "the old control is gone";
}

TEST_F(StopwatchScreen, AnArmedRowHidesTenSecondsLaterInTheSameFrameAndComesBackPoppingIn) {
  st.stop_a = 0;  // armed, as a face tap leaves it
  StopwatchPanel* panel = the<StopwatchPanel>();
  const double start = panel->intertime;
  // 2 per frame up to 20 x F: 600 frames at 60 fps, counted from the arming.
  const int left = static_cast<int>((1200 - start) / 2);
  frames(left - 1);
  EXPECT_EQ(row_count(), 3);
  frames(1);
  EXPECT_EQ(row_count(), 0) << "removed in the frame the timeout fires";
  EXPECT_EQ(st.stop_react, 0);
  EXPECT_EQ(st.stop_a, 1);
  EXPECT_EQ(panel->intertime, 0);

  st.stop_react = 1;
  frames(1);
  ASSERT_EQ(row_count(), 3);
  EXPECT_EQ(the<StopwatchStartButton>()->xscale, 1) << "created in the host's update";
  frames(1);
  EXPECT_NEAR(the<StopwatchStartButton>()->xscale, 1.1, 1e-9) << "all three pop in again";
  EXPECT_NEAR(the<StopwatchResetButton>()->xscale, 1.1, 1e-9);
}

TEST_F(StopwatchScreen, ADisarmedRowNeverTimesOutAndAnInterruptedCountResumes) {
  ASSERT_EQ(st.stop_a, 1);
  frames(1500);
  EXPECT_EQ(row_count(), 3);

  st.stop_a = 0;
  frames(200);
  st.stop_a = 1;  // disarmed by someone else: the count keeps its 400
  frames(50);
  EXPECT_EQ(the<StopwatchPanel>()->intertime, 400);
  st.stop_a = 0;
  frames(399);
  EXPECT_EQ(row_count(), 3);
  frames(1);
  EXPECT_EQ(row_count(), 0);
}

TEST_F(StopwatchScreen, TheFaceTapHidesAndShowsTheRowWithTheBarButNotTheLapButton) {
  tap_face();
  frames(1);
  EXPECT_EQ(row_count(), 0);
  EXPECT_EQ(rt.count<LapButton>(), 1) << "the lap button is not part of the row";
  tap_face();
  frames(1);
  EXPECT_EQ(row_count(), 3);
}

TEST_F(StopwatchScreen, LapsRecordWhatTheStopwatchShowsAndTheLapListButtonAppearsOnce) {
  quick_tap_on<StopwatchStartButton>();
  frames(60 * 65 + 20);  // 1 min 5 s and 20 frames
  const double hundredths = st.stop_s;
  quick_tap_on<LapButton>();
  EXPECT_EQ(st.stop_lap, 1);
  EXPECT_EQ(st.stop_mm_lap[1], 1);
  EXPECT_EQ(st.stop_ss_lap[1], 5);
  EXPECT_EQ(st.stop_s_lap[1], hundredths) << "the accumulator of the last completed frame";
  frames(1);
  ASSERT_EQ(rt.count<LapListButton>(), 1);
  const LapListButton* list = the<LapListButton>();
  EXPECT_EQ(list->x, 1132);
  EXPECT_EQ(list->y, 579);

  // Clearing leaves the button; the count text goes.
  press(cx(*the<ClearLapsButton>()), cy(*the<ClearLapsButton>()));
  frames(3);
  release(cx(*the<ClearLapsButton>()), cy(*the<ClearLapsButton>()));
  frames(1);
  EXPECT_EQ(st.stop_lap, 0);
  EXPECT_EQ(rt.count<LapListButton>(), 1);
  for (const DrawCommand& c : rt.canvas().display_list())
    EXPECT_NE(c.text, "0/100") << "no count is shown without laps";
}

TEST_F(StopwatchScreen, TheLapCountTextFollowsTheLapsInBlack) {
  auto count_text = [&]() -> std::string {
    for (const DrawCommand& c : rt.canvas().display_list())
      if (c.kind == DrawCommand::Kind::Text && c.x == 1200 && c.y == 100) {
        EXPECT_EQ(c.color, (Rgba{0, 0, 0, 255}));
        return c.text;
      }
    return "";
  };
  EXPECT_EQ(count_text(), "");
  for (int i = 1; i <= 101; ++i) {
    quick_tap_on<LapButton>();
    if (i == 1 || i == 7 || i == 100 || i == 101) {
      frames(1);
      EXPECT_EQ(count_text(), std::to_string(std::min(i, 100)) + "/100") << "after lap " << i;
    }
  }
}

TEST_F(StopwatchScreen, ResetKeepsTheLapsAndALapAtZeroIsZero) {
  quick_tap_on<LapButton>();
  EXPECT_EQ(st.stop_hr_lap[1] + st.stop_mm_lap[1] + st.stop_ss_lap[1] + st.stop_s_lap[1], 0);
  quick_tap_on<StopwatchStartButton>();
  frames(200);
  quick_tap_on<LapButton>();
  quick_tap_on<StopwatchResetButton>();
  EXPECT_EQ(st.stop_lap, 2);
  EXPECT_EQ(st.stop_ss_lap[2], 3);
}

TEST_F(StopwatchScreen, TheStateSurvivesLeavingAndTheRowIsRebuiltWithTheCurrentNumbers) {
  quick_tap_on<StopwatchStartButton>();
  quick_tap_on<StopwatchPauseButton>();
  quick_tap_on<StopwatchStartButton>();
  frames(100);
  open(screen::kMainRoom);
  frames(240);
  open(screen::kRoomStopw);
  EXPECT_EQ(the<StopwatchResetButton>()->image_index, 2);
  EXPECT_EQ(the<StopwatchPauseButton>()->image_index, 1);
  EXPECT_GE(st.stop_ss, 5) << "the stopwatch ran on main_room";
}

}  // namespace
}  // namespace qv
