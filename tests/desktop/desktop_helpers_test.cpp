// The desktop backend's pure pieces: vibration timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/vibration_timeline.h"

namespace qv::desktop {
namespace {

// Durations alternate on and off, beginning with on, and a segment excludes its end: from 1000,
// {100, 50, 200} is on until 1100, off until 1150 and on until 1350, where the pattern is over.
TEST(VibrationTimeline, FollowsOnAndOffSegments) {
  VibrationTimeline t;
  t.start({100, 50, 200}, 1000);
  struct Row {
    int64_t at;
    bool active, on;
    int segment;
  };
  const Row rows[] = {{999, false, false, -1}, {1000, true, true, 0},  {1099, true, true, 0},
                      {1100, true, false, 1},  {1150, true, true, 2},  {1349, true, true, 2},
                      {1350, false, false, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.at);
    const auto s = t.at(r.at);
    EXPECT_EQ(s.active, r.active);
    EXPECT_EQ(s.on, r.on);
    EXPECT_EQ(s.segment, r.segment);
  }
  EXPECT_EQ(t.at(1000).segment_end_ms, 1100);
  t.stop();
  EXPECT_FALSE(t.at(1000).active);
}

TEST(VibrationTimeline, BadDurationsAreBounded) {
  VibrationTimeline t;
  // The -5 counts as 0 and the long pause is cut to kMaxSegmentMs, so the whole pattern ends
  // there. A pause still counts as active.
  t.start({-5, 1'000'000}, 0);
  EXPECT_FALSE(t.at(0).on);  // the negative "on" is empty
  EXPECT_TRUE(t.at(VibrationTimeline::kMaxSegmentMs - 1).active);
  EXPECT_FALSE(t.at(VibrationTimeline::kMaxSegmentMs).active);
  t.start({}, 0);
  EXPECT_FALSE(t.at(0).active);
}

}  // namespace
}  // namespace qv::desktop
