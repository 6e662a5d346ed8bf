// Counting and catch-up of the clock, stopwatch and timer.
#include <gtest/gtest.h>

#include "clock/clock_engine.h"
#include "support/clock_rig.h"

namespace qv::clocktest {
namespace {

const int64_t kNoon = utc_us_of(2026, 5, 20, 12, 0, 0, 321);

// Drives the engine's update and draw by hand, so a test can set what a draw measured.
struct Bare {
  explicit Bare(int fps) : rig(fps, kNoon) { clock_start(*rig.app); }
  void update() {
    rig.step_time();
    clock_update(*rig.app, intertime, 0, 0);
  }
  void draw() { clock_draw(*rig.app); }
  // Puts the accumulator one frame before its tick.
  void tick_next() { st().s = 100 - 100.0 / rig.fps(); }
  AppState& st() { return rig.state(); }
  ClockRig rig;
  double intertime = 0;
};

TEST(ClockEngine, TicksOnceEveryFFramesAddingExactlyOne) {
  for (int fps : {24, 30, 60}) {
    SCOPED_TRACE(fps);
    ClockRig rig(fps, kNoon);
    rig.open("clock");
    std::vector<int64_t> ticks;
    double last = rig.state().new_ss;
    for (int i = 0; i < 5 * fps; ++i) {
      rig.frame();
      const AppState& st = rig.state();
      if (st.new_ss != last) {
        EXPECT_EQ(st.new_ss, last + 1);
        EXPECT_EQ(st.s, 0);
        ticks.push_back(rig.frame_index());
      }
      last = st.new_ss;
    }
    ASSERT_GE(ticks.size(), 4u);
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], fps);
    EXPECT_EQ(rig.state().jigum_ss, static_cast<double>(ticks.size()));
  }
}

TEST(ClockEngine, AMeasuredLagBecomesAStepThatTheNextTickAdds) {
  Bare b(30);
  b.update();
  b.st().homtam = 100;  // what a draw measured
  b.st().check_home_plus = 0;
  b.update();
  EXPECT_EQ(b.st().home_plus, 100);
  const double before = b.st().new_ss;
  b.tick_next();
  b.update();
  EXPECT_EQ(b.st().new_ss, before + 101);

  // Measured at exactly 0 afterwards, the step stays until the hold passes 1.5 s.
  b.st().homtam = 0;
  b.tick_next();
  b.update();
  EXPECT_EQ(b.st().new_ss, before + 202);
  int frames = 0;
  while (b.st().home_plus != 0 && frames < 100) {
    b.update();
    ++frames;
  }
  EXPECT_LT(frames, 100);
  EXPECT_EQ(b.st().home_plus, 0);
  const double after = b.st().new_ss;
  b.tick_next();
  b.update();
  EXPECT_EQ(b.st().new_ss, after + 1);
}

TEST(ClockEngine, SmallOrNegativeLagsAreNeverSteps) {
  struct Row {
    double lag;
    double step_before;
    double step_after;
  };
  const Row rows[] = {{0.7, 0, 0}, {0.71, 0, 0.71}, {-0.5, 5, 0}, {-1, 5, 0}, {0, 5, 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lag);
    Bare b(30);
    b.update();
    b.st().home_plus = row.step_before;
    b.st().check_home_plus = 0;
    b.st().homtam = row.lag;
    b.update();
    EXPECT_DOUBLE_EQ(b.st().home_plus, row.step_after);
  }
}

TEST(ClockEngine, HoldLimitsDifferForTheTimer) {
  Bare b(30);
  b.update();
  b.st().stop_check_home_plus = 0;
  b.st().timer_check_home_plus = 0;
  int stop_frames = 0, timer_frames = 0;
  for (int i = 1; i <= 40; ++i) {
    b.st().stop_homtam = 9;
    b.st().timer_homtam = 9;
    b.update();
    if (b.st().stop_home_plus == 9 && stop_frames == i - 1) stop_frames = i;
    if (b.st().timer_home_plus == 9 && timer_frames == i - 1) timer_frames = i;
  }
  // Two thirtieths per frame while a lag is pending: 1.5 s lasts 22 frames, 1.1 s lasts 16.
  EXPECT_EQ(stop_frames, 22);
  EXPECT_EQ(timer_frames, 16);
}

// Through a suspension the stopwatch's measure takes the catch-up step at a clock tick. Its
// count never takes the step: stopped, it keeps its reading; running, it made the
// suspension up in the first frame after it.
TEST(ClockEngine, StopwatchStoppedDuringASuspensionKeepsItsCount) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running);
    ClockRig rig(30, kNoon);
    rig.open("clock");
    AppState& st = rig.state();
    st.stop_buttona = running ? 1 : 0;
    // Suspended just after a clock tick, so the stopwatch's own tick (about 0.35 s into
    // each wall second here) comes while the step is in force, before the clock tick.
    rig.run(55);
    const double kept = st.stop_ss + st.stop_s / 100;
    rig.suspend_us(50000000);
    rig.frame();
    const double first = st.stop_ss + st.stop_s / 100;
    // Running: the suspension and the frame, to less than a frame and never more.
    const double passed = running ? 50 + 1.0 / 30 : 0;
    EXPECT_LE(first, kept + passed + 1e-6);
    EXPECT_GT(first, kept + passed - (running ? 1.0 / 30 : 0) - 1e-6);
    bool measure_stepped = false;
    for (int i = 0; i < 40; ++i) {
      const double step = st.stop_home_plus, measure = st.stop_jigum_ss;
      const double clock_ticks = st.jigum_ss, count = st.stop_ss + st.stop_s / 100;
      rig.frame();
      if (st.jigum_ss != clock_ticks) {
        EXPECT_EQ(st.stop_jigum_ss, measure + 1 + step);
        if (step > 0) {
          EXPECT_NEAR(step, 50, 1);
          measure_stepped = true;
        }
      } else {
        EXPECT_EQ(st.stop_jigum_ss, measure);
      }
      EXPECT_NEAR(st.stop_ss + st.stop_s / 100, count + (running ? 1.0 / 30 : 0), 1e-6) << "frame " << i;
    }
    EXPECT_TRUE(measure_stepped);
    EXPECT_EQ(st.stop_home_plus, 0);
  }
}

// A step left in force by a suspension while the stopwatch was stopped is the measure's
// alone: a start right after the resume counts from the kept reading.
TEST(ClockEngine, AStartRightAfterAResumeDoesNotTakeTheSuspension) {
  ClockRig rig(30, kNoon);
  rig.open("clock");
  AppState& st = rig.state();
  rig.run(55);
  rig.suspend_us(50000000);
  rig.run(2);
  ASSERT_NEAR(st.stop_home_plus, 50, 1);
  st.stop_buttona = 1;  // a start tap
  rig.run(31);
  EXPECT_NEAR(st.stop_ss + st.stop_s / 100, 1, 1e-6);
}

// A running stopwatch and timer take a suspension whole, whatever the phase of their own
// tick against the clock's (the step waits for the counter's tick).
TEST(ClockEngine, RunningCountersTakeASuspensionWholeAtEveryPhase) {
  for (int fps : {30, 60}) {
    for (int offset = 0; offset < fps; offset += 3) {
      SCOPED_TRACE("fps " + std::to_string(fps) + " offset " + std::to_string(offset));
      ClockRig rig(fps, kNoon, std::nullopt, offset);
      rig.open("clock");
      AppState& st = rig.state();
      st.timer_plus_hh = 3600;
      rig.frame();
      st.stop_buttona = 1;
      st.timer_buttona = 1;
      rig.run(fps + offset);  // moves the counters' phase against the clock tick
      const double stop_before = st.stop_ss + st.stop_s / 100;
      const double timer_before = st.timer_ss - st.timer_s / 100;
      rig.suspend_us(100'000'000);
      rig.run(3 * fps);
      // Three seconds of frames plus the whole suspension, to the second the step measures.
      EXPECT_NEAR(st.stop_ss + st.stop_s / 100 - stop_before, 103, 1.01);
      EXPECT_NEAR(timer_before - (st.timer_ss - st.timer_s / 100), 103, 1.01);
    }
  }
}

// A real suspension of 100 s is made up at once: the first frame after it shows the right
// second and the clock re-based then takes no catch-up step (its lag reads 0 or -1), while
// the stopwatch and the timer, measured on the steady clock, take the missed seconds as
// their step.
TEST(ClockEngine, ASuspensionIsMadeUpAtOnceAndTheClockTakesNoStepForIt) {
  for (int fps : {30, 60}) {
    for (int offset = 0; offset < fps; offset += fps / 6) {
      SCOPED_TRACE("fps " + std::to_string(fps) + " offset " + std::to_string(offset));
      ClockRig rig(fps, kNoon, std::nullopt, offset);
      rig.max_late_us = 20000;
      rig.open("clock");
      AppState& st = rig.state();
      rig.run(fps + offset);
      rig.suspend_us(100000000);

      std::string why;
      // One frame; returns how far it moved the count.
      const auto frame = [&] {
        const double count = st.new_ss, counted = st.jigum_ss;
        rig.frame();
        EXPECT_TRUE(rig.in_step(&why)) << why;
        EXPECT_LE(st.homtam, 0);
        EXPECT_EQ(st.home_plus, 0);
        // Ticks add one; no step rides on them.
        if (st.jigum_ss != counted) {
          EXPECT_EQ(st.jigum_ss, counted + 1);
        }
        return st.new_ss - count;
      };
      EXPECT_NEAR(frame(), 100, 1);
      EXPECT_NEAR(st.stop_homtam, 100, 1);
      EXPECT_NEAR(st.timer_homtam, 100, 1);
      frame();
      EXPECT_NEAR(st.stop_home_plus, 100, 1);
      EXPECT_NEAR(st.timer_home_plus, 100, 1);
      for (int i = 0; i < 3 * fps && !HasFailure(); ++i) EXPECT_LE(frame(), 1);
    }
  }
}

TEST(ClockEngine, PresetAndRunRequestsActFromTheNextFrame) {
  ClockRig rig(30, kNoon);
  rig.open("clock");
  rig.run(3);
  rig.state().timer_plus_mm = 120;
  rig.frame();
  EXPECT_EQ(rig.state().timer_ss, 120);

  rig.state().stop_buttona = 1;  // a tap in this frame
  rig.frame();
  EXPECT_EQ(rig.state().stop_s, 0);
  rig.frame();
  EXPECT_DOUBLE_EQ(rig.state().stop_s, 100.0 / 30);
}

TEST(ClockEngine, ANewClockScreenRebasesTheCountTheLapClockDoesNot) {
  ClockRig rig(30, kNoon);
  rig.rt.register_screen("lap_clock", [&](Runtime& r) { r.create<LapMasterClock>(0, 0, *rig.app, kFaceArea); });
  rig.open("clock");
  rig.run(10);
  const double right = rig.state().new_ss;
  rig.state().new_ss = right + 7;
  rig.open("lap_clock");
  EXPECT_EQ(rig.state().new_ss, right + 7);
  rig.open("clock2");
  EXPECT_EQ(rig.state().new_ss, right);
}

TEST(ClockEngine, CreationUnpacksTheAppliedColours) {
  ClockRig rig(30, kNoon);
  rig.state().test_flip_color = 0x332211;
  rig.state().test_number_color = 0x0a0b0c;
  rig.state().test_bgc_color = 0x445566;
  rig.open("clock");
  const AppState& st = rig.state();
  EXPECT_EQ(st.test_red, 0x11);
  EXPECT_EQ(st.test_green, 0x22);
  EXPECT_EQ(st.test_blue, 0x33);
  EXPECT_EQ(st.test_red2, 0x0c);
  EXPECT_EQ(st.test_green2, 0x0b);
  EXPECT_EQ(st.test_blue2, 0x0a);
  EXPECT_EQ(st.color_a, 0x445566);
}

// Late readings are no lost time: a stopwatch running under them counts its frames exactly,
// and after a suspension it is never ahead of the latest reading, nor behind the frame's own
// instant by more than a frame and the lateness of two readings (the one it started on and
// the one after the resume).
TEST(ClockEngine, LateReadingsNeitherAddToTheStopwatchNorHideASuspension) {
  for (int fps : {30, 60}) {
    for (int64_t late_us : {20000, 100000}) {
      SCOPED_TRACE("fps " + std::to_string(fps) + " late " + std::to_string(late_us));
      ClockRig rig(fps, kNoon, std::nullopt, 5);
      rig.max_late_us = late_us;
      rig.open("clock");
      AppState& st = rig.state();
      rig.run(2 * fps);
      st.stop_buttona = 1;
      rig.frame();
      const int64_t from_us = rig.platform.calendar.utc_us();
      rig.run(20 * fps);
      if (late_us == 20000) {
        EXPECT_NEAR(st.stop_ss + st.stop_s / 100, 20, 1e-6) << "frames counted, no more";
      }
      rig.suspend_us(37'250'000);
      for (int i = 0; i < fps; ++i) {
        rig.frame();
        const double reading = st.stop_ss + st.stop_s / 100;
        const double at_frame = (rig.platform.calendar.utc_us() - from_us) / 1e6;
        const double at_reading = (rig.platform.calendar.reading_us() - from_us) / 1e6;
        ASSERT_LE(reading, at_reading + 1e-6) << "frame " << i;
        ASSERT_GT(reading, at_frame - 1.0 / fps - 2 * late_us / 1e6) << "frame " << i;
      }
    }
  }
}

// A running timer is overtaken by a suspension longer than the time left, or by frames that
// came too slowly: it stops at zero and rings once, never showing 23 hours.
TEST(ClockEngine, ACatchUpPastTheTimersEndStopsItAtZeroAndRingsOnce) {
  for (bool by_suspension : {true, false}) {
    SCOPED_TRACE(by_suspension);
    ClockRig rig(30, kNoon);
    rig.open("clock");
    AppState& st = rig.state();
    st.sound_timer_button = 1;
    st.timer_plus_ss = 5;
    rig.frame();
    st.timer_buttona = 1;
    rig.run(55);
    ASSERT_GT(st.timer_ss, 2);
    bool ended_by_step = false;
    for (int i = 0; i < 90; ++i) {
      // A stall of 40 s, or frames a fifth of a second apart.
      if (i == 0 || !by_suspension) rig.suspend_us(by_suspension ? 40000000 : 200000);
      const double left = st.timer_ss;
      rig.frame();
      ASSERT_NE(st.cF_timer_hh, 23);
      if (left > 1 && st.timer_ss == 0) ended_by_step = true;
    }
    EXPECT_EQ(ended_by_step, by_suspension);
    EXPECT_EQ(rig.platform.log.count("sound"), 1);
    EXPECT_EQ(st.timer_buttona, 0);
    EXPECT_EQ(st.timer_ss, 0);
  }
}

// The stopwatch and the timer count steady time: a jump of the local clock, either way,
// changes neither, while a suspension is made up.
TEST(ClockEngine, StopwatchAndTimerIgnoreJumpsOfTheLocalClock) {
  const int64_t jumps[] = {3600000000, -7200000000, 1800000000, -86400000000, 12345678};
  for (int fps : {30, 60}) {
    SCOPED_TRACE(fps);
    ClockRig rig(fps, kNoon, std::nullopt, 7);
    rig.max_late_us = 20000;
    rig.open("clock");
    AppState& st = rig.state();
    st.timer_plus_hh = 3600;
    rig.frame();
    st.stop_buttona = 1;
    st.timer_buttona = 1;
    rig.frame();
    int counted = 0;
    for (int64_t jump : jumps) {
      rig.run(fps + 7);
      counted += fps + 7;
      rig.set_wall_us(rig.platform.calendar.utc_us() + jump);
    }
    rig.run(2 * fps);
    counted += 2 * fps;
    EXPECT_EQ(st.stop_ss, counted / fps);
    EXPECT_EQ(st.timer_ss, 3600 - counted / fps);

    rig.suspend_us(int64_t{90} * 1000000);
    rig.run(2 * fps);
    counted += 2 * fps;
    EXPECT_NEAR(st.stop_ss, counted / fps + 90, 1);
    EXPECT_NEAR(st.timer_ss, 3600 - counted / fps - 90, 1);
  }
}

// After the wall clock goes back, the clock follows it instead of running ahead.
TEST(ClockEngine, ALagFarBelowZeroRebasesTheClock) {
  Bare b(30);
  for (int i = 0; i < 20; ++i) {
    b.update();
    b.draw();
  }
  const double right = b.st().new_ss;
  b.st().jigum_ss += 5;  // the wall clock five seconds behind what was counted
  b.draw();
  ASSERT_LT(b.st().homtam, -2);
  b.update();
  b.draw();
  EXPECT_NEAR(b.st().new_ss, right, 1);
  EXPECT_GE(b.st().chai - b.st().jigum_ss, -1);
  EXPECT_LE(b.st().chai - b.st().jigum_ss, 0);
}

TEST(ClockEngine, FollowsTheWallClockWhenItIsSetEitherWayAndOverTheNewYear) {
  struct Row {
    const char* name;
    int64_t start;
    int64_t jump;  // 0: none, the year just turns
  };
  const Row rows[] = {{"back an hour", kNoon, -3600000000},
                      {"forward an hour", kNoon, 3600000000},
                      {"back 90 s and a bit", kNoon, -90123456},
                      {"forward 0.3 s", kNoon, 300000},
                      {"back 0.3 s", kNoon, -300000},
                      {"back 0.3 s across a second", kNoon - 200000, -300000},
                      {"back 0.9 s across a second", kNoon, -900000},
                      {"new year", utc_us_of(2026, 12, 31, 23, 59, 57, 412), 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (int fps : {30, 60}) {
      ClockRig rig(fps, row.start, std::nullopt, 11);
      rig.max_late_us = 20000;
      rig.open("clock");
      rig.run(fps + 3);
      if (row.jump) rig.set_wall_us(rig.platform.calendar.utc_us() + row.jump);
      // Either way the count is re-based on the first frame after the set.
      std::string why;
      int ticks = 0;
      for (int i = 0; i < 4 * fps; ++i) {
        const double counted = rig.state().jigum_ss;
        rig.frame();
        if (rig.state().jigum_ss != counted) ++ticks;
        ASSERT_TRUE(rig.in_step(&why)) << why;
      }
      EXPECT_GE(ticks, 3);
      // Counting stays within the year it shows.
      EXPECT_LT(rig.state().new_ss, 366.0 * 86400);
      if (!row.jump) {
        EXPECT_LT(rig.state().new_ss, 10);
      }
    }
  }
}

}  // namespace
}  // namespace qv::clocktest
