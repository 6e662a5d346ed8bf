// The second on the face is right on every frame: after pauses of any length, with late
// calendar readings, with frames that come about once a second, and across daylight-saving
// changes, where the hour that begins chimes once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/headless/host.h"
#include "support/clock_rig.h"
#include "support/json.h"

namespace qv::clocktest {
namespace {

// A frame is never on screen before it reads the calendar, so the shown second may lead
// that reading by at most 100 ms; it may trail it by as much as the readings are late.
bool within_bar(const ClockRig& rig, int64_t max_late_us, std::string* why) {
  const int shown = rig.shown_second_of_day();
  const int64_t reading = rig.platform.calendar.reading_us();
  // The window is at most 200 ms long: one second, or two either side of a turn (or of a
  // daylight-saving jump).
  const int earliest = ClockRig::second_of_day(rig.local_at_us(reading - max_late_us));
  const int latest = ClockRig::second_of_day(rig.local_at_us(reading + 100000));
  if (shown == earliest || shown == latest) return true;
  const LocalTime wall = rig.local_at_us(rig.platform.calendar.utc_us());
  *why = "frame " + std::to_string(rig.frame_index()) + " shows " + std::to_string(shown) + ", wall " +
         std::to_string(ClockRig::second_of_day(wall)) + "." + std::to_string(wall.millisecond) + ", reading " +
         std::to_string((reading - rig.platform.calendar.utc_us()) / 1000) + " ms late";
  return false;
}

// F in {30, 60}, lateness in {0, 20, 100} ms, start phase in {.000, .333, .700, .950},
// pause in {none, 0.05 ... 3600.2} s: every frame of the 13 seconds after the resume shows
// a second within the bar. Two seconds run first, as an app runs before it is paused.
TEST(ShownSecond, RightOnEveryFrameAfterAnyPauseWithLateReadings) {
  const int64_t pauses_us[] = {0, 50000, 100000, 200000, 300000, 450000, 600000, 3000000, 100370000, 3600200000};
  uint32_t seed = 1;
  for (int fps : {30, 60}) {
    for (int64_t late_us : {0, 20000, 100000}) {
      for (int phase_ms : {0, 333, 700, 950}) {
        for (int64_t pause : pauses_us) {
          SCOPED_TRACE("fps " + std::to_string(fps) + " late " + std::to_string(late_us / 1000) + " ms, phase ." +
                       std::to_string(phase_ms) + ", pause " + std::to_string(pause / 1000) + " ms");
          ClockRig rig(fps, utc_us_of(2026, 3, 10, 10, 0, 0, phase_ms), std::nullopt, ++seed);
          rig.max_late_us = late_us;
          rig.open("clock");
          rig.run(2 * fps);
          rig.suspend_us(pause);
          std::string why;
          for (int i = 0; i < 13 * fps; ++i) {
            rig.frame();
            ASSERT_TRUE(within_bar(rig, late_us, &why)) << why;
          }
        }
      }
    }
  }
}

// The case as first seen: 80 frames from 10:00:00, a pause of 0.3 s, 120 frames. Every tick
// after the pause still falls before the wall-clock second it shows, by about 50 ms.
TEST(ShownSecond, TheTickKeepsItsPlaceBeforeTheSecondAfterAShortPause) {
  for (int fps : {30, 60}) {
    for (int64_t pause : {100000, 300000, 450000}) {
      SCOPED_TRACE("fps " + std::to_string(fps) + " pause " + std::to_string(pause / 1000) + " ms");
      ClockRig rig(fps, utc_us_of(2026, 3, 10, 10, 0, 0));
      rig.open("clock");
      rig.run(80);
      rig.suspend_us(pause);
      rig.frame();  // the resume, where the count is moved to the calendar
      int ticks = 0;
      for (int i = 1; i < 120; ++i) {
        const double count = rig.state().new_ss;
        rig.frame();
        if (rig.state().new_ss == count) continue;
        ++ticks;
        const LocalTime wall = rig.local_at_us(rig.platform.calendar.utc_us());
        const int before_ms = 1000 - wall.millisecond;
        EXPECT_EQ(rig.shown_second_of_day(), ClockRig::second_of_day(wall) + 1);
        EXPECT_GE(before_ms, 10);
        EXPECT_LE(before_ms, 90);
      }
      EXPECT_GE(ticks, 120 / fps - 1);
    }
  }
}

// Frames that come about once a second (a browser throttling an occluded page's frames),
// alone or in bursts of four at one instant as the web's frame schedule runs them after a
// gap: each one that runs shows the right second.
TEST(ShownSecond, FramesAboutOnceASecondEachShowTheRightSecond) {
  for (int fps : {30, 60}) {
    for (int burst : {1, 4}) {
      SCOPED_TRACE("fps " + std::to_string(fps) + " burst " + std::to_string(burst));
      ClockRig rig(fps, utc_us_of(2026, 3, 10, 10, 0, 0, 120));
      rig.open("clock");
      rig.run(fps);
      std::string why;
      for (int i = 0; i < 40; ++i) {
        rig.suspend_us(1000000 - 1000000 / fps + (i % 7) * 9000);
        rig.frame();
        ASSERT_TRUE(within_bar(rig, 0, &why)) << why;
        for (int k = 1; k < burst; ++k) {
          rig.rt.run_frame();
          ASSERT_TRUE(within_bar(rig, 0, &why)) << why;
        }
      }
    }
  }
}

// The headless driver's own script, with its own jitter: frames 65, wait 100, frames 112
// with readings up to 100 ms late (seed 6). The 100 s are made up once, at the first frame.
TEST(ShownSecond, ASuspensionWithLateReadingsIsMadeUpOnce) {
  HostOptions o;
  o.start_utc_us = utc_us_of(2026, 3, 10, 10, 0, 0);
  o.lang_dir = "/nonexistent";
  o.jitter_ms = 100;
  o.seed = 6;
  HeadlessHost host(o);
  host.execute("frames 65");
  host.execute("wait 100");
  const auto shown = [&] {
    const std::optional<qvtest::Json> state = qvtest::parse_json(host.execute("state"));
    EXPECT_TRUE(state.has_value());
    const qvtest::Json& f = (*state)["fields"];
    const double wall_s = (*state)["wall_ms"].number / 1000;
    return std::pair{f["cF_hh"].number * 3600 + f["cF_mm"].number * 60 + f["cF_ss"].number,
                     wall_s - std::floor(wall_s / 86400) * 86400};
  };
  double last = -1;
  for (int i = 0; i < 112; ++i) {
    host.execute("frames 1");
    const auto [second, wall] = shown();
    SCOPED_TRACE("frame " + std::to_string(i) + " shows " + std::to_string(second) + " at " + std::to_string(wall));
    // Readings up to 100 ms late: never more than that behind, nor 100 ms (plus that) ahead.
    EXPECT_GE(second, std::floor(wall - 0.1));
    EXPECT_LE(second, std::floor(wall + 0.2));
    if (last >= 0) {
      EXPECT_GE(second, last);
      EXPECT_LE(second, last + 1);
    }
    last = second;
  }
}

// --- daylight-saving changes ------------------------------------------------------------

struct Change {
  const char* zone;
  int year, month, day, utc_hour, utc_minute;  // the instant of the change, UTC
  const char* before;  // the last second shown before the change, "hh:mm:ss"
  const char* after;   // the first one shown after it
  int chimed_hour;     // the hour whose chime the change brings (-1: none)
};

std::string hms(double second_of_day) {
  const int s = static_cast<int>(second_of_day);
  // Room for any int the compiler cannot rule out, not only the hours of a day.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

// From five seconds before the change to five after, in sound mode with every hour
// scheduled: the shown seconds go straight from the last before it to the first after, and
// the hour that begins chimes once, in the tick that leaves its first second (Lord Howe
// moves from 02:00 to 02:30, which begins no hour). When the clocks go back, the repeated
// hour chimes again, as a chiming wall clock does.
TEST(ShownSecond, DaylightSavingChangesShowNoMissingTimeAndChimeTheHourOnce) {
  const Change changes[] = {
      {"Europe/London", 2026, 3, 29, 1, 0, "00:59:59", "02:00:00", 2},
      {"America/New_York", 2026, 3, 8, 7, 0, "01:59:59", "03:00:00", 3},
      {"Europe/Berlin", 2026, 3, 29, 1, 0, "01:59:59", "03:00:00", 3},
      {"Australia/Lord_Howe", 2026, 10, 3, 15, 30, "01:59:59", "02:30:00", -1},
      {"Europe/London", 2026, 10, 25, 1, 0, "01:59:59", "01:00:00", 1},
      {"America/New_York", 2026, 11, 1, 6, 0, "01:59:59", "01:00:00", 1},
  };
  for (const Change& c : changes) {
    const std::optional<TimeZone> zone = TimeZone::load(c.zone);
    ASSERT_TRUE(zone) << c.zone;
    const int64_t change_us = utc_us_of(c.year, c.month, c.day, c.utc_hour, c.utc_minute, 0);
    for (int fps : {30, 60}) {
      for (int64_t late_us : {0, 20000, 100000}) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.month) + "/" + std::to_string(c.day) + " fps " +
                     std::to_string(fps) + " late " + std::to_string(late_us / 1000) + " ms");
        ClockRig rig(fps, change_us - 5000000 - 1000000 / fps * 7, zone, static_cast<uint32_t>(fps + late_us));
        rig.max_late_us = late_us;
        AppState& st = rig.state();
        st.time_on.fill(1);
        st.sound_timer_button = 1;
        rig.open("clock");
        std::vector<std::string> seconds;  // each second shown, once
        std::vector<std::string> chimes;   // the second shown before each chime's frame
        std::string why;
        for (int i = 0; i < 10 * fps; ++i) {
          const std::string before = hms(rig.shown_second_of_day());
          rig.frame();
          ASSERT_TRUE(within_bar(rig, late_us, &why)) << why;
          const std::string now = hms(rig.shown_second_of_day());
          if (seconds.empty() || seconds.back() != now) seconds.push_back(now);
          for (const ServiceCall& call : rig.platform.log.take()) {
            if (call.kind == "sound") chimes.push_back(before);
          }
        }
        const auto at = std::find(seconds.begin(), seconds.end(), std::string(c.before));
        ASSERT_NE(at, seconds.end());
        ASSERT_NE(at + 1, seconds.end());
        EXPECT_EQ(*(at + 1), c.after);
        EXPECT_EQ(seconds.size(), 11u);  // five before, five after, and the one being shown at the start
        if (c.chimed_hour < 0) {
          EXPECT_TRUE(chimes.empty());
        } else {
          ASSERT_EQ(chimes.size(), 1u);
          EXPECT_EQ(chimes[0], hms(c.chimed_hour * 3600));
        }
      }
    }
  }
}

}  // namespace
}  // namespace qv::clocktest
