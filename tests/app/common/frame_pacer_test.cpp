#include "app/desktop/frame_pacer.h"

#include <gtest/gtest.h>

namespace qv::desktop {
namespace {

constexpr int64_t kSecond = 1'000'000'000;

// Runs the loop the way the desktop does: at most one frame per iteration, waking when told.
struct Loop {
  FramePacer pacer;
  int64_t now = 0;
  int64_t frames = 0;
  explicit Loop(double fps) : pacer(fps) { pacer.reset(0); }
  void iterate() {
    if (pacer.frame_due(now)) {
      pacer.frame_ran();
      ++frames;
    }
  }
  void run_until(int64_t end, int64_t wake_late_ns = 0) {
    while (now < end) {
      iterate();
      const int64_t wait = pacer.wait_ns(now);
      now += wait > 0 ? wait + wake_late_ns : 0;
    }
  }
};

TEST(FramePacer, ExactRateWithoutDriftEvenWhenWakingLate) {
  for (double fps : {60.0, 30.0, 144.0, 59.94}) {
    SCOPED_TRACE(fps);
    Loop loop(fps);
    // Waking 0.7 ms late on every frame shifts each frame, never the schedule.
    loop.run_until(3600 * kSecond, 700'000);
    EXPECT_NEAR(static_cast<double>(loop.frames), fps * 3600, 1.0);
  }
}

TEST(FramePacer, NeverRunsAFrameBeforeItIsDue) {
  FramePacer p(60);
  p.reset(0);
  ASSERT_TRUE(p.frame_due(0));
  p.frame_ran();
  EXPECT_FALSE(p.frame_due(16'666'000));
  EXPECT_EQ(p.wait_ns(16'666'000), 667);
  EXPECT_TRUE(p.frame_due(16'666'667));
}

TEST(FramePacer, ShortLagIsMadeUpOneFramePerIteration) {
  Loop loop(60);
  loop.iterate();  // frame 0 at t = 0
  loop.now = 100'000'000;  // 100 ms late: frames 1..6 are due
  for (int i = 0; i < 10; ++i) loop.iterate();
  EXPECT_EQ(loop.frames, 7);
  EXPECT_EQ(loop.pacer.restarts(), 0u);
  EXPECT_GT(loop.pacer.wait_ns(loop.now), 0);
}

TEST(FramePacer, LongStallRestartsTheScheduleInsteadOfABurst) {
  Loop loop(60);
  loop.iterate();
  loop.now = 5 * kSecond;  // a modal dialog, a stopped process
  for (int i = 0; i < 10; ++i) loop.iterate();
  EXPECT_EQ(loop.frames, 2);
  EXPECT_EQ(loop.pacer.restarts(), 1u);
  EXPECT_EQ(loop.pacer.due_ns(), 5 * kSecond + 16'666'667);
}

}  // namespace
}  // namespace qv::desktop
