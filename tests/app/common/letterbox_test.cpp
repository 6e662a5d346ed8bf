#include "app/common/letterbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace qv {
namespace {

TEST(Letterbox, WholePixelFitCentresAndCopiesOneToOne) {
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
    const Letterbox b = fit_pixel_letterbox(r.out_w, r.out_h, r.canvas_w, r.canvas_h);
    EXPECT_EQ(b.x, r.want.x);
    EXPECT_EQ(b.y, r.want.y);
    EXPECT_EQ(b.w, r.want.w);
    EXPECT_EQ(b.h, r.want.h);
  }
}

TEST(Letterbox, MapsWindowPixelsBackToLogicalUnits) {
  const Letterbox b = fit_pixel_letterbox(2000, 720, 1280, 720);
  EXPECT_DOUBLE_EQ(b.logical_x(360), 0);
  EXPECT_DOUBLE_EQ(b.logical_x(360 + 640), 640);
  EXPECT_LT(b.logical_x(100), 0);  // on the bar: outside every component
  const Letterbox up = fit_pixel_letterbox(2560, 1440, 2560, 1440);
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

TEST(Letterbox, CssFitAndPointerMappingBothWays) {
  struct Row {
    double w, h, x, y, bw, bh;
  };
  const Row rows[] = {
      {1280, 720, 0, 0, 1280, 720},       // exact
      {844, 390, 75.33, 0, 693.33, 390},  // phone landscape: bars left and right
      {390, 844, 0, 312.31, 390, 219.38},  // phone portrait: bars above and below
      {2560, 1440, 0, 0, 2560, 1440},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
    const Letterbox b = fit_letterbox(r.w, r.h);
    EXPECT_NEAR(b.x, r.x, 0.01);
    EXPECT_NEAR(b.y, r.y, 0.01);
    EXPECT_NEAR(b.w, r.bw, 0.01);
    EXPECT_NEAR(b.h, r.bh, 0.01);
    EXPECT_NEAR(b.logical_x(b.out_x(1000)), 1000, 1e-9);
    EXPECT_NEAR(b.logical_y(b.out_y(500)), 500, 1e-9);
    EXPECT_NEAR(b.logical_x(b.x + b.w), 1280, 1e-9);
    // A point on the left bar lies off the app.
    if (b.x > 1) {
      EXPECT_LT(b.logical_x(b.x / 2), 0);
    }
  }
  const Letterbox none = fit_letterbox(0, std::nan(""));
  EXPECT_EQ(none.w, 1280);
}

}  // namespace
}  // namespace qv
