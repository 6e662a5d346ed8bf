// The desktop backend's pure pieces: letterbox, render scale, vibration timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/letterbox.h"
#include "app/desktop/vibration_timeline.h"

namespace qv::desktop {
namespace {

TEST(Letterbox, FitsAndCentres) {
  struct Row {
    int out_w, out_h, canvas_w, canvas_h;
    Letterbox want;
  };
  const Row rows[] = {
      {1280, 720, 1280, 720, {0, 0, 1280, 720}},      // exact
      {1920, 1080, 1280, 720, {0, 0, 1920, 1080}},    // scaled up, same shape
      {1280, 1024, 1280, 720, {0, 152, 1280, 720}},   // bars above and below
      {2000, 720, 1280, 720, {360, 0, 1280, 720}},    // bars left and right
      {1281, 721, 1280, 720, {0, 0, 1280, 720}},      // within a pixel: copied 1:1
      {640, 360, 1280, 720, {0, 0, 640, 360}},        // scaled down
      {1366, 768, 1366, 768, {0, 0, 1366, 768}},      // canvas rendered at the window's size
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.out_w) + "x" + std::to_string(r.out_h));
    const Letterbox b = fit_letterbox(r.out_w, r.out_h, r.canvas_w, r.canvas_h);
    EXPECT_EQ(b.x, r.want.x);
    EXPECT_EQ(b.y, r.want.y);
    EXPECT_EQ(b.w, r.want.w);
    EXPECT_EQ(b.h, r.want.h);
  }
}

TEST(Letterbox, MapsOutputPixelsBackToLogicalUnits) {
  const Letterbox b = fit_letterbox(2000, 720, 1280, 720);
  EXPECT_DOUBLE_EQ(b.logical_x(360), 0);
  EXPECT_DOUBLE_EQ(b.logical_x(360 + 640), 640);
  EXPECT_LT(b.logical_x(100), 0);  // on the bar: outside every component
  const Letterbox up = fit_letterbox(2560, 1440, 2560, 1440);
  EXPECT_DOUBLE_EQ(up.logical_x(2560 / 2.0), 640);
  EXPECT_DOUBLE_EQ(up.logical_y(1440), 720);
  EXPECT_DOUBLE_EQ(up.pixels_per_unit(), 2);
}

TEST(Letterbox, RenderScaleFollowsThePixelSize) {
  EXPECT_DOUBLE_EQ(render_scale_for(1280, 720, 0.25, 4), 1);
  EXPECT_DOUBLE_EQ(render_scale_for(2560, 1440, 0.25, 4), 2);
  EXPECT_DOUBLE_EQ(render_scale_for(1920, 1200, 0.25, 4), 1.5);
  EXPECT_DOUBLE_EQ(render_scale_for(10000, 10000, 0.25, 4), 4);
  EXPECT_DOUBLE_EQ(render_scale_for(0, 0, 0.25, 4), 1);
}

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
  t.start({-5, 1'000'000}, 0);
  EXPECT_FALSE(t.at(0).on);  // the negative "on" is empty
  EXPECT_TRUE(t.at(VibrationTimeline::kMaxSegmentMs - 1).active);
  EXPECT_FALSE(t.at(VibrationTimeline::kMaxSegmentMs).active);
  t.start({}, 0);
  EXPECT_FALSE(t.at(0).active);
}

}  // namespace
}  // namespace qv::desktop
