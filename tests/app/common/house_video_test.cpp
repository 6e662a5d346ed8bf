// The local rewarded-video service: its five-second house video, the countdown, Skip and
// Back, and the input it keeps from the app while it plays.
#include "app/common/house_video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace qv {
namespace {

// Playing time is counted in frames run, not by a clock: five seconds are 5 * 30 = 150 calls of
// run_frame.
constexpr double kFps = 30;

// A component that counts what reaches it.
struct Target : Component {
  // Listens for presses, releases and holds over the whole 1280 by 720 screen, so input that slips
  // past the video raises a counter wherever it lands.
  Target() {
    pointer_events = kPointerPress | kPointerRelease | kPointerHeld;
    set_touch_area({0, 0, 1280, 720});
  }
  void on_press() override { ++presses; }
  void on_release() override { ++releases; }
  void on_held() override { ++held; }
  void on_key_down(Key) override { ++keys; }
  // Draws nothing, so whatever is in the display list comes from the video.
  void on_draw(Canvas&) override {}
  const char* type_name() const override { return "Target"; }
  int presses = 0, releases = 0, held = 0, keys = 0;
};

struct HouseVideoTest : ::testing::Test {
  Canvas canvas{0.25};
  ImageLibrary images;
  Runtime rt{canvas, images, kFps};
  LocalRewardedVideoService video;
  std::vector<ServiceEvent> events;
  Target* target = nullptr;

  void SetUp() override {
    rt.register_screen("s", [this](Runtime& r) { target = r.create<Target>(0, 0); });
    rt.goto_screen("s");
    // Events reach the vector only when a frame runs the pump, so a test must run a frame after
    // the action before it looks at them.
    rt.set_service_pump([this](Runtime&) {
      for (ServiceEvent& e : video.take_events()) events.push_back(std::move(e));
    });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.run_frame();
  }
  // Queued input is handled by the next frame, so each call also uses up one frame of the video.
  void pointer(PointerEvent::Kind kind, double x, double y) {
    rt.queue_pointer({kind, x, y});
    frames(1);
  }
};

TEST_F(HouseVideoTest, PlaysFiveSecondsWithACountdownAndReportsItWatched) {
  EXPECT_FALSE(video.ready());  // nowhere to show it yet
  video.show();
  EXPECT_FALSE(video.playing());
  video.attach(rt);
  EXPECT_TRUE(video.ready());
  video.show();
  EXPECT_TRUE(video.playing());
  EXPECT_FALSE(video.ready());
  std::vector<int> countdown;
  // Each pass is 1 + 29 = 30 frames and samples the countdown just after the second begins, giving
  // 5 down to 1. The 150th frame ends the video and already delivers its event.
  for (int s = 0; s < 5; ++s) {
    frames(1);
    countdown.push_back(video.seconds_left());
    frames(static_cast<int>(kFps) - 1);
  }
  EXPECT_EQ(countdown, (std::vector<int>{5, 4, 3, 2, 1}));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].at("type"), kVideoCompletedEvent);
  EXPECT_EQ(events[0].at("skipped"), "0");
  EXPECT_FALSE(video.playing());
  EXPECT_TRUE(video.ready());
}

TEST_F(HouseVideoTest, SkipOrBackClosesItEarlyAsSkipped) {
  video.attach(rt);
  const Rect skip = LocalRewardedVideoService::skip_button();
  struct Row {
    const char* how;
  } rows[] = {{"skip button"}, {"back key"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    // Both rows use the same service, so the first row's event has to go before the second is
    // counted.
    events.clear();
    video.show();
    // Ten of the 150 frames, so a video that stops in this row was closed early and did not run
    // out.
    frames(10);
    if (std::string(row.how) == "back key") {
      rt.queue_key(Key::Back, true);
      frames(1);
      rt.queue_key(Key::Back, false);
    } else {
      // A press that starts elsewhere and ends on Skip does not count; one on it does.
      pointer(PointerEvent::Kind::Press, 640, 360);
      pointer(PointerEvent::Kind::Release, skip.left + 10, skip.top + 10);
      EXPECT_TRUE(video.playing());
      pointer(PointerEvent::Kind::Press, skip.left + 10, skip.top + 10);
      // The press alone must not close it; the release on the button does.
      EXPECT_TRUE(video.playing());
      pointer(PointerEvent::Kind::Release, skip.left + 10, skip.top + 10);
    }
    // This frame lets the pump collect the event and, in the Back row, also handles the queued
    // key-up.
    frames(1);
    EXPECT_FALSE(video.playing());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].at("skipped"), "1");
  }
}

TEST_F(HouseVideoTest, WhileItPlaysTheAppGetsNoInput) {
  video.attach(rt);
  video.show();
  pointer(PointerEvent::Kind::Press, 640, 360);
  frames(3);
  pointer(PointerEvent::Kind::Release, 640, 360);
  rt.queue_key(Key::Space, true);
  frames(1);
  rt.queue_key(Key::Space, false);
  // The counters only go up, so a sum of 0 means each one is 0.
  EXPECT_EQ(target->presses + target->releases + target->held + target->keys, 0);
  EXPECT_TRUE(video.playing());
  // The picture covers the screen while it plays, and is gone after.
  frames(1);
  EXPECT_FALSE(canvas.display_list().empty());
  // Seven frames have run by now, so 150 more are sure to pass the end.
  frames(static_cast<int>(5 * kFps));
  EXPECT_FALSE(video.playing());
  EXPECT_TRUE(canvas.display_list().empty());
  pointer(PointerEvent::Kind::Press, 640, 360);
  // Shows that the target does count a press once the video is over, so the zeros above come from
  // the video holding input back.
  EXPECT_EQ(target->presses, 1);
}

}  // namespace
}  // namespace qv
