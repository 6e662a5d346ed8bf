#include "app/common/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace qv {
namespace {

constexpr double kStep = 1000.0 / 60;

TEST(FrameTime, OffsetsAreExactAtAnyLength) {
  struct Row { uint64_t k; double fps; int64_t us; };
  const Row rows[] = {
      {0, 60, 0},
      {1, 60, 16667},
      {3, 60, 50000},
      {60, 60, 1000000},
      {1000000, 60, 16666666667},
      {216000000, 60, 3600000000000},  // a thousand hours, still on the second
      {7, 30, 233333},
      {29970, 29.97, 1000000000},
      {1, 29.97, 33367},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.k) + " frames at " + std::to_string(r.fps));
    EXPECT_EQ(frame_offset_us(r.k, r.fps), r.us);
  }
}

// The desktop's loop: at most one frame per iteration, sleeping as told and waking late.
struct OneAtATimeLoop {
  FramePacer pacer;
  double now = 0;
  int64_t frames = 0;
  explicit OneAtATimeLoop(double fps) : pacer(fps, static_cast<int>(fps / 4)) {}
  void iterate() { frames += pacer.take_due(now, 1); }
  void run_until(double end, double wake_late_ms) {
    while (now < end) {
      iterate();
      const double wait = pacer.wait_ms(now);
      now += wait > 0 ? wait + wake_late_ms : 0;
    }
  }
};

TEST(FramePacer, ExactRateWithoutDriftEvenWhenWakingLate) {
  for (double fps : {60.0, 30.0, 144.0, 59.94}) {
    SCOPED_TRACE(fps);
    OneAtATimeLoop loop(fps);
    // Waking 0.7 ms late on every frame shifts each frame, never the schedule.
    loop.run_until(3600e3, 0.7);
    EXPECT_NEAR(static_cast<double>(loop.frames), fps * 3600, 1.0);
    EXPECT_EQ(loop.pacer.restarts(), 0u);
  }
}

TEST(FramePacer, NeverRunsAFrameBeforeItIsDue) {
  FramePacer p(60, 15);
  ASSERT_EQ(p.take_due(0, 1), 1);
  // The schedule starts half a step back: frame 1 is due half a step after the first.
  EXPECT_EQ(p.take_due(kStep / 2 - 0.01, 1), 0);
  EXPECT_NEAR(p.wait_ms(kStep / 2 - 0.01), 0.01, 1e-3);
  EXPECT_EQ(p.take_due(kStep / 2 + 0.001, 1), 1);
  EXPECT_NEAR(p.next_due_ms(), kStep * 1.5, 1e-3);
}

TEST(FramePacer, ShortLagIsMadeUpOneFramePerIterationWhenLimited) {
  OneAtATimeLoop loop(60);
  loop.iterate();
  loop.now = 100;  // 100 ms late: six more frames are due
  for (int i = 0; i < 10; ++i) loop.iterate();
  EXPECT_EQ(loop.frames, 7);
  EXPECT_EQ(loop.pacer.restarts(), 0u);
  EXPECT_GT(loop.pacer.wait_ms(loop.now), 0);
}

TEST(FramePacer, LongStallRestartsTheScheduleInsteadOfABurst) {
  OneAtATimeLoop loop(60);
  loop.iterate();
  loop.now = 5000;  // a modal dialog, a stopped process
  for (int i = 0; i < 10; ++i) loop.iterate();
  EXPECT_EQ(loop.frames, 2);
  EXPECT_EQ(loop.pacer.restarts(), 1u);
  EXPECT_NEAR(loop.pacer.next_due_ms(), 5000 + kStep / 2, 1e-3);
}

// The web's loop: every animation-frame callback runs all the frames that are due.
TEST(FramePacer, RunsEveryDueFrameAndNoMore) {
  FramePacer pacer(60, 4);
  EXPECT_EQ(pacer.take_due(1000), 1);
  // Callbacks on a 60 Hz display, each a little early or late: one frame each.
  const double jitter[] = {0, -3, 4, -7, 6, 0, 2, -5, 0};
  uint64_t frames = 1;
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    const int n = pacer.take_due(1000 + k * kStep + jitter[k - 1]);
    EXPECT_EQ(n, 1);
    frames += n;
  }
  EXPECT_EQ(frames, 10u);
  // A 120 Hz display: every other callback finds nothing due.
  int ran = 0;
  for (int k = 1; k <= 120; ++k) ran += pacer.take_due(1000 + 9 * kStep + k * kStep / 2);
  EXPECT_EQ(ran, 60);
}

TEST(FramePacer, DriftFreeOverALongRunOfUnevenCallbacks) {
  // 50 fps on callbacks every 7 ms: after an hour exactly the frames due have run.
  FramePacer pacer(50, 4);
  uint64_t frames = 0;
  const double start = 12.5;
  double t = start;
  for (; t < start + 3600e3; t += 7) frames += static_cast<uint64_t>(pacer.take_due(t));
  t -= 7;
  const double due = std::floor((t - (start - 10)) * 50 / 1000) + 1;
  EXPECT_EQ(frames, static_cast<uint64_t>(due));
  EXPECT_EQ(pacer.restarts(), 0u);
}

TEST(FramePacer, LongPauseRunsACappedBurstThenRestarts) {
  FramePacer pacer(60, 4);
  pacer.take_due(0);
  // Three frames late is made up at once.
  EXPECT_EQ(pacer.take_due(3.2 * kStep), 3);
  // Two seconds away: four frames, a fresh schedule from there.
  EXPECT_EQ(pacer.take_due(2000), 4);
  EXPECT_EQ(pacer.restarts(), 1u);
  EXPECT_EQ(pacer.take_due(2000 + 0.4 * kStep), 0);
  EXPECT_EQ(pacer.take_due(2000 + 0.6 * kStep), 1);
}

TEST(FramePacer, RestartAndBadStamps) {
  FramePacer pacer(60, 4);
  pacer.take_due(100);
  pacer.restart();
  // Back from a hidden tab: one frame at once, then the step from there.
  EXPECT_EQ(pacer.take_due(90000), 1);
  EXPECT_EQ(pacer.take_due(90000 + kStep), 1);
  EXPECT_EQ(pacer.take_due(std::nan("")), 0);
  EXPECT_EQ(pacer.take_due(90000 + 2 * kStep), 1);
  EXPECT_EQ(pacer.take_due(50), 1);  // time went backwards: start over
  EXPECT_EQ(pacer.take_due(50), 0);
  EXPECT_EQ(pacer.take_due(50 + kStep), 1);
}

}  // namespace
}  // namespace qv
