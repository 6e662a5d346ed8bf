// Simple motion: speed and friction, applied after each component's update and before draw.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/runtime.h"

namespace qv {
namespace {

// Logs the y it sees in its update and its draw.
class Glider : public Component {
 public:
  void on_update() override { seen_in_update.push_back(y); }
  void on_draw(Canvas&) override { seen_in_draw.push_back(y); }
  const char* type_name() const override { return "Glider"; }
  std::vector<double> seen_in_update, seen_in_draw;
};

struct MotionTest : ::testing::Test {
  Canvas canvas{1.0};
  ImageLibrary images;
  // Built from references to the canvas and the images, so both must stay declared above it:
  // members are initialised in the order they are declared.
  Runtime rt{canvas, images, 30};
  void SetUp() override {
    rt.register_screen("s", [](Runtime&) {});
    rt.goto_screen("s");
  }
};

TEST_F(MotionTest, FrictionSlowsTheSpeedToRestWithoutTurningRound) {
  struct Row {
    const char* name;
    double vspeed, friction;
    // Friction comes off before the move: a speed of 2 with friction 0.5 moves 1.5, then 1, then
    // 0.5, and y rests at 3.
    std::vector<double> ys;  // y after each frame
  } rows[] = {
      {"downward fling", 2, 0.5, {1.5, 2.5, 3, 3, 3}},
      {"upward fling", -1.2, 0.5, {-0.7, -0.9, -0.9}},
      {"no friction", 3, 0, {3, 6, 9}},
      {"friction above the speed", 0.3, 0.5, {0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    rt.destroy_all<Glider>();
    rt.run_frame();
    Glider* g = rt.create<Glider>(0, 0);
    g->vspeed = row.vspeed;
    g->friction = row.friction;
    for (double y : row.ys) {
      rt.run_frame();
      EXPECT_NEAR(g->y, y, 1e-9);
    }
    EXPECT_EQ(g->x, 0);
    // Without friction the speed never drops. With it the last step must stop at exactly 0, as
    // -0.2 does under 0.5, and not swing to 0.3.
    if (row.friction > 0) {
      EXPECT_EQ(g->vspeed, 0);
    }
  }
}

TEST_F(MotionTest, UpdateSeesTheOldPositionAndDrawTheMovedOne) {
  Glider* g = rt.create<Glider>(0, 100);
  g->vspeed = -10;
  // Two frames, so that the second update is seen to start from the 90 the first frame drew.
  rt.run_frame();
  rt.run_frame();
  EXPECT_EQ(g->seen_in_update, (std::vector<double>{100, 90}));
  EXPECT_EQ(g->seen_in_draw, (std::vector<double>{90, 80}));
}

TEST_F(MotionTest, FrictionActsOnTheSpeedNotOnEachAxis) {
  Glider* g = rt.create<Glider>(0, 0);
  g->hspeed = 3;
  g->vspeed = 4;  // speed 5
  // The speed drops from 5 to 4 and both parts scale by 4/5, giving 2.4 and 3.2; friction per axis
  // would give 2 and 3.
  g->friction = 1;
  rt.run_frame();
  EXPECT_NEAR(g->hspeed, 2.4, 1e-9);
  EXPECT_NEAR(g->vspeed, 3.2, 1e-9);
  EXPECT_NEAR(g->x, 2.4, 1e-9);
  EXPECT_NEAR(g->y, 3.2, 1e-9);
}

}  // namespace
}  // namespace qv
