// The clock through daylight-saving changes, time-zone changes and the new year in real
// zones; the stopwatch and timer through the same.
#include <gtest/gtest.h>

#include "support/clock_rig.h"

namespace qv::clocktest {
namespace {

// UTC seconds at which the zone's offset changes, within [from, to).
std::vector<int64_t> offset_changes(const TimeZone& zone, int64_t from, int64_t to) {
  std::vector<int64_t> out;
  constexpr int64_t kStep = 900;
  for (int64_t t = from; t + kStep <= to; t += kStep) {
    if (zone.offset_at(t) == zone.offset_at(t + kStep)) continue;
    int64_t lo = t, hi = t + kStep;  // offset_at(lo) differs from offset_at(hi)
    while (hi - lo > 1) {
      const int64_t mid = (lo + hi) / 2;
      (zone.offset_at(mid) == zone.offset_at(lo) ? lo : hi) = mid;
    }
    out.push_back(hi);
  }
  return out;
}

// Runs across `change_us` (the first frame at or after it is where the wall clock jumps)
// with the stopwatch and timer running, and checks the display from one second after it.
void run_across(ClockRig& rig, int64_t change_us, const std::function<void()>& change = {}) {
  const int fps = rig.fps();
  rig.max_late_us = 20000;
  rig.open("clock");
  AppState& st = rig.state();
  st.timer_plus_hh = 7200;
  rig.frame();
  st.stop_buttona = 1;
  st.timer_buttona = 1;
  rig.frame();
  int counted = 0;
  bool changed = false;
  int64_t settled_us = INT64_MAX;
  std::string why;
  for (int i = 0; i < 8 * fps; ++i) {
    rig.frame();
    ++counted;
    const int64_t now = rig.platform.calendar.utc_us();
    if (!changed && now >= change_us) {
      changed = true;
      if (change) change();
      settled_us = now + 1000000;
    }
    if (now >= settled_us) {
      const LocalTime wall = rig.local_at_us(now);
      ASSERT_TRUE(rig.in_step(&why)) << why;
      if (wall.second < 59 || wall.millisecond < 900) {
        ASSERT_EQ(st.cF_hh, wall.hour) << why;
        ASSERT_EQ(st.cF_mm, wall.minute) << why;
      }
    }
  }
  ASSERT_TRUE(changed);
  EXPECT_EQ(st.stop_ss, counted / fps);
  EXPECT_EQ(st.timer_ss, 7200 - counted / fps);
}

using ZoneTest = ::testing::Test;

TEST_F(ZoneTest, DaylightSavingChangesInThreeZones) {
  for (const char* name : {"America/New_York", "Europe/London", "Australia/Lord_Howe"}) {
    SCOPED_TRACE(name);
    const std::optional<TimeZone> zone = TimeZone::load(name);
    ASSERT_TRUE(zone);
    const std::vector<int64_t> changes =
        offset_changes(*zone, utc_us_of(2026, 1, 1, 0, 0, 0) / 1000000, utc_us_of(2027, 1, 1, 0, 0, 0) / 1000000);
    ASSERT_EQ(changes.size(), 2u);
    for (int64_t change : changes) {
      for (int fps : {30, 60}) {
        for (int phase = 0; phase < 5; ++phase) {
          SCOPED_TRACE("change " + std::to_string(change) + " fps " + std::to_string(fps) + " phase " +
                       std::to_string(phase));
          const int64_t start = (change - 3) * 1000000 + phase * 213000;
          ClockRig rig(fps, start, zone, static_cast<uint32_t>(phase));
          run_across(rig, change * 1000000);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

TEST_F(ZoneTest, NewYearInALocalZone) {
  const std::optional<TimeZone> zone = TimeZone::load("America/New_York");
  ASSERT_TRUE(zone);
  // 1 January 2027 00:00:00 in New York is 05:00 UTC.
  const int64_t midnight = utc_us_of(2027, 1, 1, 5, 0, 0);
  for (int fps : {30, 60}) {
    ClockRig rig(fps, midnight - 2600000, zone);
    run_across(rig, midnight);
    EXPECT_LT(rig.state().new_ss, 10);
  }
}

TEST_F(ZoneTest, MovingToAZoneFurtherWest) {
  const std::optional<TimeZone> paris = TimeZone::load("Europe/Paris");
  const std::optional<TimeZone> chicago = TimeZone::load("America/Chicago");
  ASSERT_TRUE(paris && chicago);
  for (int fps : {30, 60}) {
    const int64_t start = utc_us_of(2026, 9, 14, 16, 20, 11, 640);
    ClockRig rig(fps, start, paris);
    run_across(rig, start + 2500000, [&] { rig.platform.calendar.set_zone(*chicago); });
  }
}

}  // namespace
}  // namespace qv::clocktest
