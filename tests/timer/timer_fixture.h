// The whole app in the headless host on the timer screen, driven frame by frame on the fake
// wall clock, with its settings in memory or in a folder of its own (for restarts).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/headless/host.h"
#include "clock/alerts.h"
#include "core/app.h"
#include "core/screen_ids.h"
#include "platform/civil.h"
#include "runtime/runtime.h"
#include "timer/timer_controls.h"

namespace qv::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag) {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("quorvane_timer_" + tag + "_" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

struct TimerFixture : ::testing::Test {
  // 2026-03-01 12:00:00.000 UTC
  static constexpr int64_t kStartUs = (int64_t{20513} * 86400 + 12 * 3600) * 1000000;

  static HostOptions options(const std::string& data_dir = {}, double fps = 60) {
    HostOptions o;
    o.start_utc_us = kStartUs;
    o.lang_dir = "/nonexistent";
    o.fps = fps;
    o.data_dir = data_dir;
    return o;
  }

  std::unique_ptr<HeadlessHost> host = std::make_unique<HeadlessHost>(options());

  // A new run of the app, as after the process ended: nothing carries over but the files.
  void restart(HostOptions o) { host = std::make_unique<HeadlessHost>(std::move(o)); }

  Runtime& rt() { return host->runtime(); }
  AppState& st() { return host->app().state; }
  void frames(int n = 1) { host->run_frames(static_cast<uint64_t>(n)); }

  void open_timer() {
    rt().goto_screen(screen::kRoomTimer);
    frames(1);
  }

  template <class T>
  T* the() {
    const std::vector<T*> all = rt().all<T>();
    EXPECT_EQ(all.size(), 1u) << "expected exactly one";
    return all.empty() ? nullptr : all.front();
  }

  static double cx(const Component& c) { return c.touch_area().left + c.touch_area().w / 2; }
  static double cy(const Component& c) { return c.touch_area().top + c.touch_area().h / 2; }

  void press(double x, double y) { rt().queue_pointer({PointerEvent::Kind::Press, x, y}); }
  void move(double x, double y) { rt().queue_pointer({PointerEvent::Kind::Move, x, y}); }
  void release(double x, double y) { rt().queue_pointer({PointerEvent::Kind::Release, x, y}); }
  void key(Key k) {
    rt().queue_key(k, true);
    rt().queue_key(k, false);
  }

  // A finger's tap: the press in one frame, the release on the same spot in the next.
  template <class T>
  void tap_on() {
    T* c = the<T>();
    ASSERT_NE(c, nullptr);
    const double x = cx(*c), y = cy(*c);
    press(x, y);
    frames(1);
    release(x, y);
    frames(1);
  }

  // Takes a knob by its centre, drags it to `to_x` over a few frames and lets go there.
  void drag(TimerSlider* knob, double to_x, double to_y = 135) {
    ASSERT_NE(knob, nullptr);
    const double from = knob->x;
    press(from, knob->y);
    frames(1);
    for (int i = 1; i <= 4; ++i) {
      move(from + (to_x - from) * i / 4, knob->y + (to_y - knob->y) * i / 4);
      frames(1);
    }
    release(to_x, to_y);
    frames(1);
  }

  // Sets the knobs to a time by dragging each one onto the value's position.
  void set_time(int hours, int minutes, int seconds) {
    drag(the<HourSlider>(), knob_position(knob_geometry(TimerUnit::Hours), hours));
    drag(the<MinuteSlider>(), knob_position(knob_geometry(TimerUnit::Minutes), minutes));
    drag(the<SecondSlider>(), knob_position(knob_geometry(TimerUnit::Seconds), seconds));
  }

  int setup_count() {
    return rt().count<HourTrack>() + rt().count<HourSlider>() + rt().count<MinuteTrack>() +
           rt().count<MinuteSlider>() + rt().count<SecondTrack>() + rt().count<SecondSlider>();
  }
  int row_count() {
    return rt().count<TimerResetButton>() + rt().count<TimerStartButton>() + rt().count<TimerStopButton>();
  }

  // The digits' fields as a number of seconds.
  double shown() { return st().cF_timer_hh * 3600 + st().cF_timer_mm * 60 + st().cF_timer_ss; }

  // Timer alarm sounds and effects asked for since the last call.
  struct Alarms {
    int sounds = 0;
    std::vector<int> effects;
  };
  Alarms take_alarms() {
    Alarms a;
    for (const ServiceCall& c : host->platform().log.take()) {
      if (c.kind == "sound" && c.number.at("id") == kTimerAlarmSoundId) ++a.sounds;
      if (c.kind == "vibrate") a.effects.push_back(static_cast<int>(c.number.at("effect")));
    }
    return a;
  }

  // A preset file as stored, or nothing.
  std::optional<std::string> file(const std::string& name) { return host->platform().files->read(name); }
  double stored(const char* file_name, const char* key) {
    return host->app().settings.read_number(file_name, "time", key, -1);
  }
};

}  // namespace qv::testing
