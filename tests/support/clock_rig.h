// A small app around one clock screen, driven frame by frame on the fake calendar.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "clock/master_clock.h"
#include "core/app.h"
#include "headless/fake_services.h"
#include "platform/civil.h"
#include "runtime/runtime.h"

namespace qv::clocktest {

inline int64_t utc_us_of(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
  return ((days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second) * 1000 + ms) * 1000;
}

inline constexpr Rect kFaceArea{0, 0, 1280, 620};

class ClockRig {
 public:
  // Runs in UTC unless a zone is given.
  ClockRig(int fps, int64_t start_utc_us, std::optional<TimeZone> zone = std::nullopt, uint32_t seed = 1)
      : rt(canvas, images, fps), fps_(fps), rng_(seed) {
    platform.calendar.set_utc_us(start_utc_us);
    if (zone) platform.calendar.set_zone(*zone);
    app = std::make_unique<App>(rt, platform.services());
    rt.register_screen("clock", [this](Runtime& r) { open_clock_screen<MasterClock>(r); });
    rt.register_screen("clock2", [this](Runtime& r) { open_clock_screen<MasterClock>(r); });
    rt.register_screen("lap", [this](Runtime& r) {
      r.create<LapMasterClock>(0, 0, *app, kFaceArea);
      r.create<LapTapArea>(0, 0, *app, Rect{0, 620, 1280, 100});
    });
  }

  template <class Clock>
  void open_clock_screen(Runtime& r) {
    // What every screen controller does when its screen opens.
    app->state.button_react = 1;
    app->state.a = 0;
    r.create<Clock>(0, 0, *app, kFaceArea);
  }

  void open(const std::string& screen) { rt.goto_screen(screen); }

  // One frame at the next fixed step, the calendar read up to `max_late_us` late.
  void frame() {
    step_time();
    rt.run_frame();
  }
  // Moves the calendar on by one frame without running one (for driving the engine directly).
  void step_time() {
    ++frame_index_;
    const int64_t step = frame_index_ * 1000000 / fps_ - (frame_index_ - 1) * 1000000 / fps_;
    platform.calendar.advance_us(step);
    std::uniform_int_distribution<int64_t> late(0, max_late_us);
    platform.calendar.set_lateness_us(max_late_us > 0 ? late(rng_) : 0);
  }
  void run(int frames) { for (int i = 0; i < frames; ++i) frame(); }
  void run_seconds(double seconds) { run(static_cast<int>(seconds * fps_ + 0.5)); }

  // No frames while the wall clock and the steady clock move on.
  void suspend_us(int64_t us) { platform.calendar.advance_us(us); }
  // The user (or the network) sets the wall clock.
  void set_wall_us(int64_t utc_us) { platform.calendar.set_utc_us(utc_us); }

  void tap(double x = 640, double y = 300) {
    rt.queue_pointer({PointerEvent::Kind::Press, x, y});
    rt.queue_pointer({PointerEvent::Kind::Release, x, y});
  }

  LocalTime local_at_us(int64_t utc_us) const {
    return platform.calendar.zone().local_from_utc_ms(utc_us / 1000);
  }
  static int second_of_day(const LocalTime& t) { return t.hour * 3600 + t.minute * 60 + t.second; }
  int shown_second_of_day() const {
    const AppState& st = app->state;
    return static_cast<int>(st.cF_hh * 3600 + st.cF_mm * 60 + st.cF_ss);
  }

  // The shown second is the wall second, or the next one when that begins within 100 ms;
  // judged at the frame's own instant and at the (late) instant the calendar was read.
  bool in_step(std::string* why = nullptr) const {
    const int shown = shown_second_of_day();
    for (int64_t at : {platform.calendar.utc_us(), platform.calendar.reading_us()}) {
      const int now = second_of_day(local_at_us(at));
      const int soon = second_of_day(local_at_us(at + 100000));
      if (shown != now && shown != soon) {
        if (why) {
          *why = "frame " + std::to_string(frame_index_) + " shows " + std::to_string(shown) + ", wall " +
                 std::to_string(now) + "." + std::to_string(local_at_us(at).millisecond);
        }
        return false;
      }
    }
    return true;
  }

  int fps() const { return fps_; }
  int64_t frame_index() const { return frame_index_; }
  AppState& state() { return app->state; }

  FakePlatform platform;
  Canvas canvas{1.0};
  ImageLibrary images;
  Runtime rt;
  std::unique_ptr<App> app;
  int64_t max_late_us = 0;

 private:
  int fps_;
  int64_t frame_index_ = 0;
  std::mt19937 rng_;
};

}  // namespace qv::clocktest
