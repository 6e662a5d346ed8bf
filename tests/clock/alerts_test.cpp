// The hourly chime and vibration, and the timer alarm.
#include <gtest/gtest.h>

#include "support/clock_rig.h"

namespace qv::clocktest {
namespace {

constexpr int kEffect = 7;
constexpr int kTimerEffect = 12;

struct Heard {
  int chimes = 0;
  int buzzes = 0;
  int timer_rings = 0;
  int timer_buzzes = 0;
  std::vector<std::string> where;  // "hh:mm:ss" shown before the frame of each alert
};

Heard listen(ClockRig& rig, int frames) {
  Heard h;
  for (int i = 0; i < frames; ++i) {
    const AppState& st = rig.state();
    const std::string before = std::to_string(int(st.cF_hh)) + ":" + std::to_string(int(st.cF_mm)) + ":" +
                               std::to_string(int(st.cF_ss));
    rig.frame();
    for (const ServiceCall& c : rig.platform.log.take()) {
      if (c.kind == "sound" && c.number.at("id") == 1) ++h.chimes;
      if (c.kind == "sound" && c.number.at("id") == 2) ++h.timer_rings;
      if (c.kind == "vibrate" && c.number.at("effect") == kEffect) ++h.buzzes;
      if (c.kind == "vibrate" && c.number.at("effect") == kTimerEffect) ++h.timer_buzzes;
      if (c.kind == "sound" || c.kind == "vibrate") {
        h.where.push_back(before + (rig.state().s == 0 ? " tick" : " no tick"));
      }
    }
  }
  return h;
}

ClockRig& schedule_only(ClockRig& rig, int hour_index, int mode) {
  AppState& st = rig.state();
  st.time_on.fill(0);
  st.vibrate_time_on.fill(0);
  st.time_on[hour_index] = 1;
  st.vibrate_time_on[hour_index] = 1;
  st.vibrate_ontime = kEffect;
  st.sound_timer_button = mode;
  return rig;
}

// Every hour index in every mode: one alert, as the count leaves h:00:00, none for 24.
TEST(HourlyAlerts, FireOnceAsTheCountLeavesTheScheduledHour) {
  for (int mode = 0; mode <= 2; ++mode) {
    for (int h = 0; h <= 24; ++h) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " hour index " + std::to_string(h));
      const int before_hour = (h + 23) % 24;
      ClockRig rig(30, utc_us_of(2026, 6, 2, before_hour, 59, 58, 400), std::nullopt, h);
      rig.max_late_us = 20000;
      schedule_only(rig, h, mode);
      rig.open("clock");
      const Heard heard = listen(rig, 4 * 30);
      const bool due = h <= 23;
      EXPECT_EQ(heard.chimes, mode == 1 && due ? 1 : 0);
      EXPECT_EQ(heard.buzzes, mode == 2 && due ? 1 : 0);
      if (mode != 0 && due) {
        ASSERT_EQ(heard.where.size(), 1u);
        EXPECT_EQ(heard.where[0], std::to_string(h) + ":0:0 tick");
      }
    }
  }
}

// Suspended at 7:59:58, the count takes at most one plain tick before the catch-up step
// carries it over 8:00:00.
TEST(HourlyAlerts, AHourPassedWhileSuspendedIsSkipped) {
  ClockRig rig(30, utc_us_of(2026, 6, 2, 7, 59, 57, 900));
  schedule_only(rig, 8, 1);
  rig.open("clock");
  rig.run(15);
  rig.suspend_us(5500000);
  EXPECT_EQ(listen(rig, 90).chimes, 0);
  EXPECT_EQ(rig.state().cF_mm, 0);
  EXPECT_GE(rig.state().cF_ss, 6);
}

// The wall clock set forward over 8:00:00: the count is re-based past the hour, which it
// never left as a tick does, so the hour is skipped.
TEST(HourlyAlerts, ACatchUpOverTheHourSkipsIt) {
  ClockRig rig(30, utc_us_of(2026, 6, 2, 7, 59, 57, 100));
  schedule_only(rig, 8, 1);
  rig.open("clock");
  rig.run(30);
  rig.set_wall_us(rig.platform.calendar.utc_us() + 4000000);
  const Heard heard = listen(rig, 90);
  EXPECT_EQ(heard.chimes, 0);
  EXPECT_EQ(rig.state().cF_mm, 0);
  EXPECT_GE(rig.state().cF_ss, 4);
}

// Suspended while showing 8:00:00, a frame before its chime: two hours later the count
// resumes on 10:00, and the tick the first frame brings is no leaving of 8:00:00.
TEST(HourlyAlerts, AnHourShownBeforeASuspensionDoesNotChimeAfterIt) {
  for (int64_t late_us : {0, 20000}) {
    SCOPED_TRACE(late_us);
    ClockRig rig(30, utc_us_of(2026, 6, 2, 7, 59, 59, 500));
    rig.max_late_us = late_us;
    schedule_only(rig, 8, 1);
    rig.open("clock");
    AppState& st = rig.state();
    for (int i = 0; i < 60 && !(st.cF_hh == 8 && st.s > 100 - 100.0 / 30 - 1e-6); ++i) rig.frame();
    ASSERT_EQ(st.cF_hh, 8);
    ASSERT_EQ(st.cF_ss, 0);
    rig.suspend_us(7200400000);
    EXPECT_EQ(listen(rig, 60).chimes, 0);
    EXPECT_EQ(st.cF_hh, 10);
  }
}

TEST(TimerAlarm, RingsOnceOneFrameAfterReachingZero) {
  for (int mode = 0; mode <= 2; ++mode) {
    SCOPED_TRACE(mode);
    ClockRig rig(30, utc_us_of(2026, 6, 2, 10, 0, 0, 500));
    rig.open("clock");
    AppState& st = rig.state();
    st.sound_timer_button = mode;
    st.vibrate_time = kTimerEffect;
    st.timer_plus_ss = 1;
    rig.frame();
    st.timer_buttona = 1;
    int zero_frame = -1;
    int ring_frame = -1;
    for (int i = 0; i < 120; ++i) {
      rig.frame();
      if (zero_frame < 0 && st.timer_ss == 0) zero_frame = i;
      for (const ServiceCall& c : rig.platform.log.take()) {
        if (c.kind == "sound" || c.kind == "vibrate") {
          EXPECT_EQ(ring_frame, -1) << "rang twice";
          ring_frame = i;
        }
      }
    }
    EXPECT_EQ(st.timer_buttona, 0);
    EXPECT_EQ(st.timer_ss, 0);
    ASSERT_GE(zero_frame, 0);
    if (mode == 0) {
      EXPECT_EQ(ring_frame, -1);
    } else {
      EXPECT_EQ(ring_frame, zero_frame + 1);
    }
  }
}

TEST(TimerAlarm, StartingAtZeroRingsInTheFrameOfTheStart) {
  struct Row {
    int mode;
    const char* kind;
  };
  for (const Row row : {Row{1, "sound"}, Row{2, "vibrate"}}) {
    SCOPED_TRACE(row.mode);
    ClockRig rig(30, utc_us_of(2026, 6, 2, 10, 0, 0, 500));
    rig.open("clock");
    AppState& st = rig.state();
    st.sound_timer_button = row.mode;
    st.vibrate_time = kTimerEffect;
    rig.run(3);
    rig.platform.log.take();
    st.timer_buttona = 1;
    rig.frame();
    EXPECT_EQ(rig.platform.log.count(row.kind), 1);
    EXPECT_EQ(st.timer_buttona, 0);
    rig.run(3);
    EXPECT_EQ(st.timer_countstart, 0);
  }
}

}  // namespace
}  // namespace qv::clocktest
