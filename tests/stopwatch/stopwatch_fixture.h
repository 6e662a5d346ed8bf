// The whole app in the headless host, on the stopwatch and lap list screens, driven frame by
// frame on the fake wall clock.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless/host.h"
#include "core/app.h"
#include "core/screen_ids.h"
#include "platform/civil.h"
#include "runtime/runtime.h"

namespace qv::testing {

struct StopwatchFixture : ::testing::Test {
  static HostOptions options(double fps = 60) {
    HostOptions o;
    // 2026-03-01 12:00:00.000 UTC
    o.start_utc_us = (days_from_civil(2026, 3, 1) * 86400 + 12 * 3600) * int64_t{1000000};
    o.lang_dir = "/nonexistent";
    o.fps = fps;
    return o;
  }

  HeadlessHost host{options()};
  Runtime& rt = host.runtime();
  AppState& st = host.app().state;

  void frames(int n = 1) { host.run_frames(static_cast<uint64_t>(n)); }

  // Opens a screen and runs its first frame.
  void open(const char* id) {
    rt.goto_screen(id);
    frames(1);
  }

  template <class T>
  T* the() const {
    const std::vector<T*> all = rt.all<T>();
    EXPECT_EQ(all.size(), 1u) << "expected exactly one";
    return all.empty() ? nullptr : all.front();
  }

  static double cx(const Component& c) { return c.touch_area().left + c.touch_area().w / 2; }
  static double cy(const Component& c) { return c.touch_area().top + c.touch_area().h / 2; }

  // A press in one frame and the release on the same spot in the next, as a finger taps.
  template <class T>
  void tap_on() {
    T* c = the<T>();
    ASSERT_NE(c, nullptr);
    const double x = cx(*c), y = cy(*c);
    rt.queue_pointer({PointerEvent::Kind::Press, x, y});
    frames(1);
    rt.queue_pointer({PointerEvent::Kind::Release, x, y});
    frames(1);
  }
  // Press and release handled in the same frame (the release is the frame's tap).
  template <class T>
  void quick_tap_on() {
    T* c = the<T>();
    ASSERT_NE(c, nullptr);
    rt.queue_pointer({PointerEvent::Kind::Press, cx(*c), cy(*c)});
    rt.queue_pointer({PointerEvent::Kind::Release, cx(*c), cy(*c)});
    frames(1);
  }
  void press(double x, double y) { rt.queue_pointer({PointerEvent::Kind::Press, x, y}); }
  void move(double x, double y) { rt.queue_pointer({PointerEvent::Kind::Move, x, y}); }
  void release(double x, double y) { rt.queue_pointer({PointerEvent::Kind::Release, x, y}); }

  // The stopwatch reading in hundredths.
  double reading() const { return st.stop_ss * 100 + st.stop_s; }
};

}  // namespace qv::testing
