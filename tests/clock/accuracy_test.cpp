// The shown second turns with the wall-clock second: never behind it, never more than
// 100 ms ahead, whatever the start phase, frame rate and calendar lateness.
#include <gtest/gtest.h>

#include "clock/clock_engine.h"
#include "support/clock_rig.h"

namespace qv::clocktest {
namespace {

constexpr int kPhases = 50;
const int64_t kBase = utc_us_of(2026, 3, 10, 12, 34, 56);

// Start instants spread over one second, off the millisecond grid.
int64_t phase_start(int phase) { return kBase + phase * 20000 + phase * 37 % 1000; }

struct Case {
  int fps;
  int phase;
};

template <class Body>
void for_each_case(Body body, int phase_step = 1) {
  for (int fps : {30, 60}) {
    for (int phase = 0; phase < kPhases; phase += phase_step) {
      SCOPED_TRACE("fps " + std::to_string(fps) + " phase " + std::to_string(phase));
      body(Case{fps, phase});
      if (::testing::Test::HasFailure()) return;
    }
  }
}

void expect_in_step(ClockRig& rig, int frames) {
  std::string why;
  for (int i = 0; i < frames; ++i) {
    rig.frame();
    ASSERT_TRUE(rig.in_step(&why)) << why;
  }
}

TEST(ClockAccuracy, SteadyRunningFromTheFirstFrame) {
  for_each_case([](Case c) {
    ClockRig rig(c.fps, phase_start(c.phase), std::nullopt, 100 + c.phase);
    rig.max_late_us = 20000;
    rig.open("clock");
    expect_in_step(rig, 3 * c.fps);
    // One tick per F frames, each exactly one second.
    const double before = rig.state().new_ss;
    rig.run(3 * c.fps);
    EXPECT_EQ(rig.state().new_ss, before + 3);
  });
}

TEST(ClockAccuracy, AfterOpeningAnotherScreen) {
  for_each_case([](Case c) {
    ClockRig rig(c.fps, phase_start(c.phase), std::nullopt, 200 + c.phase);
    rig.max_late_us = 20000;
    rig.open("clock");
    rig.run(c.fps + c.phase % c.fps);  // opened at every offset within the second
    rig.open("clock2");
    expect_in_step(rig, 2 * c.fps);
  }, 2);
}

// Nothing counts on a screen without a clock; the clock screen opened after it shows the
// right second from its first frame and takes no catch-up step for the time away.
TEST(ClockAccuracy, BackFromAScreenWithoutAClock) {
  for_each_case([](Case c) {
    ClockRig rig(c.fps, phase_start(c.phase), std::nullopt, 500 + c.phase);
    rig.max_late_us = 20000;
    rig.rt.register_screen("plain", [](Runtime&) {});
    rig.open("clock");
    rig.run(c.fps + c.phase % c.fps);
    for (double away : {0.7, 61.3}) {
      SCOPED_TRACE("away " + std::to_string(away) + " s");
      rig.open("plain");
      rig.run_seconds(away);
      rig.open("clock");
      for (int i = 0; i < 2 * c.fps; ++i) {
        const double count = rig.state().new_ss;
        std::string why;
        rig.frame();
        ASSERT_TRUE(rig.in_step(&why)) << why;
        ASSERT_LE(rig.state().new_ss, count + 1);
      }
    }
  }, 2);
}

TEST(ClockAccuracy, AScreenOpenedBetweenTheTickAndTheWallSecondShowsTheNewSecond) {
  for_each_case([](Case c) {
    ClockRig rig(c.fps, phase_start(c.phase), std::nullopt, 300 + c.phase);
    rig.max_late_us = 20000;
    rig.open("clock");
    rig.run(c.fps / 2);
    // Run to a tick frame whose calendar reading is still in the old second.
    int shown = rig.shown_second_of_day();
    bool found = false;
    for (int i = 0; i < 3 * c.fps && !found; ++i) {
      rig.frame();
      const int wall = ClockRig::second_of_day(rig.local_at_us(rig.platform.calendar.reading_us()));
      found = rig.shown_second_of_day() != shown && wall + 1 == rig.shown_second_of_day();
      shown = rig.shown_second_of_day();
    }
    ASSERT_TRUE(found);
    const double new_second = rig.state().new_ss;
    rig.open("clock2");
    EXPECT_EQ(rig.state().new_ss, new_second);
    rig.frame();
    EXPECT_EQ(rig.state().new_ss, new_second);
  }, 2);
}

TEST(ClockAccuracy, AfterResumingFromSuspensions) {
  const int64_t pauses_us[] = {600000, 1300000, 7770000, 100250000, 3600500000, 86400330000};
  for_each_case([&](Case c) {
    ClockRig rig(c.fps, phase_start(c.phase), std::nullopt, 400 + c.phase);
    rig.max_late_us = 20000;
    rig.open("clock");
    for (int64_t pause : pauses_us) {
      SCOPED_TRACE("pause " + std::to_string(pause) + " us");
      rig.run((c.phase * 7) % c.fps);
      rig.suspend_us(pause + c.phase * 1311);
      // The missed seconds are made up at once: the display is right from the first frame.
      int ticks = 0;
      std::string why;
      for (int i = 0; i < 3 * c.fps; ++i) {
        const double counted = rig.state().jigum_ss;
        rig.frame();
        if (rig.state().jigum_ss != counted) ++ticks;
        ASSERT_TRUE(rig.in_step(&why)) << why;
      }
      ASSERT_GE(ticks, 2);
    }
  });
}

TEST(ClockAccuracy, TickLeavesTheAccumulatorOnItsFrameGrid) {
  for (int fps : {30, 60}) {
    for (int ms = 0; ms < 1000; ++ms) {
      const double s = accumulator_phase(ms, fps);
      const double frames = s / (100.0 / fps);
      ASSERT_NEAR(frames, std::round(frames), 1e-9) << ms;
      ASSERT_GE(s, 0);
      ASSERT_LT(s, 100);
    }
  }
}

}  // namespace
}  // namespace qv::clocktest
