// A running stopwatch across a suspension and a daylight-saving change, driven through the
// headless driver's protocol: its reading is the time that passed, from the first frame
// after a resume, never ahead of it and short of it by less than a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/common/timezone.h"
#include "app/headless/host.h"
#include "core/app.h"
#include "support/json.h"

namespace qv {
namespace {

double field(HeadlessHost& host, const std::string& name) {
  const std::optional<qvtest::Json> state = qvtest::parse_json(host.execute("state"));
  EXPECT_TRUE(state.has_value());
  return state ? (*state)["fields"][name].number : NAN;
}

void run(HeadlessHost& host, const std::string& command) {
  const std::string reply = host.execute(command);
  ASSERT_NE(reply.find("\"ok\":true"), std::string::npos) << command << ": " << reply;
}

struct Case {
  const char* name;
  const char* zone;
  const char* start;  // local time the driver starts at
  double wait_s;      // suspension in the middle of the run
};

class StopwatchAcross : public ::testing::TestWithParam<Case> {};

TEST_P(StopwatchAcross, ReadsTheTimeThatPassed) {
  const Case& c = GetParam();
  const std::optional<TimeZone> zone = TimeZone::load(c.zone);
  ASSERT_TRUE(zone && zone->offset_at(1767225600) != zone->offset_at(1782864000))
      << "the time zone reader and its database are part of the app";
  std::string error;
  HostOptions o;
  o.zone = *zone;
  o.start_utc_us = parse_local_time(c.start, o.zone, &error);
  ASSERT_TRUE(o.start_utc_us.has_value()) << error;
  o.lang_dir = "/nonexistent";
  HeadlessHost host(o);
  run(host, "frames 10");
  host.runtime().goto_screen("room_stopw");
  run(host, "frames 2");
  run(host, "tap-on StopwatchStartButton");
  // Counting begins with the frame after the release; from there on the time that passed
  // is the driver's wall clock, frames and waits alike.
  const int64_t counting_from_us = host.wall_us();
  run(host, "frames 1800");  // 30 s, across the change
  run(host, "wait " + std::to_string(c.wait_s));
  run(host, "frames 600");
  const double elapsed = (host.wall_us() - counting_from_us) / 1e6;
  const double reading = field(host, "stop_ss") + field(host, "stop_s") / 100;
  EXPECT_LE(reading, elapsed + 1e-6) << "reading " << reading << " after " << elapsed << " s";
  EXPECT_GT(reading, elapsed - 1.0 / 60) << "reading " << reading << " after " << elapsed << " s";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StopwatchAcross,
    ::testing::Values(Case{"spring_forward_london", "Europe/London", "2026-03-29 00:59:50", 95},
                      Case{"fall_back_new_york", "America/New_York", "2026-11-01 01:59:45-04:00", 3600.25},
                      Case{"long_suspension_berlin", "Europe/Berlin", "2026-06-10 12:00:00", 5 * 3600 + 0.4},
                      Case{"across_the_change_without_a_pause", "Europe/London", "2026-03-29 00:59:50", 0},
                      // Ending half a second off the stopwatch's tick: the catch-up once only.
                      Case{"half_a_second_off_the_tick", "Europe/Berlin", "2026-06-10 12:00:00", 95.5}),
    [](const auto& row) { return std::string(row.param.name); });

struct Resume {
  double fps;
  double wait_s;
};

class AfterAResume : public ::testing::TestWithParam<Resume> {};

// Every frame from the first after the resume: the stopwatch reads the time that passed
// and the timer the time left, never ahead of the wall clock, behind it by less than a frame.
TEST_P(AfterAResume, TheStopwatchAndTheTimerAreRightFromTheFirstFrame) {
  const Resume& c = GetParam();
  HostOptions o;
  o.start_utc_us = int64_t{1780574400} * 1000000 + 123000;  // 2026-06-04 12:00:00.123 UTC
  o.lang_dir = "/nonexistent";
  o.fps = c.fps;
  HeadlessHost host(o);
  AppState& st = host.app().state;
  run(host, "frames 10");
  host.runtime().goto_screen("room_stopw");
  run(host, "frames 2");
  st.timer_plus_hh = 7200;
  run(host, "tap-on StopwatchStartButton");
  st.timer_buttona = 1;  // as the timer's start control does
  host.run_frames(1);
  const int64_t stopwatch_from_us = host.wall_us() - static_cast<int64_t>(std::llround(1e6 / c.fps));
  const int64_t timer_from_us = host.wall_us();
  run(host, "frames 47");
  run(host, "wait " + std::to_string(c.wait_s));
  const double frame = 1 / c.fps;
  for (int i = 0; i < 3 * c.fps && !HasFailure(); ++i) {
    host.run_frames(1);
    SCOPED_TRACE("frame " + std::to_string(i) + " after the resume");
    const double elapsed = (host.wall_us() - stopwatch_from_us) / 1e6;
    const double reading = st.stop_ss + st.stop_s / 100;
    EXPECT_LE(reading, elapsed + 1e-6) << "ahead of the time that passed, " << elapsed;
    EXPECT_GT(reading, elapsed - frame) << "behind the time that passed, " << elapsed;
    EXPECT_EQ(st.cF_stop_ss, std::fmod(st.stop_ss, 60)) << "the digits show it in the same frame";
    const double left = 7200 - (host.wall_us() - timer_from_us) / 1e6;
    const double shown_left = st.timer_ss - st.timer_s / 100;
    EXPECT_GE(shown_left, left - 1e-6) << "the timer ahead of the time left, " << left;
    EXPECT_LT(shown_left, left + frame) << "the timer behind the time left, " << left;
  }
}

INSTANTIATE_TEST_SUITE_P(Pauses, AfterAResume,
                         ::testing::Values(Resume{60, 0.05}, Resume{60, 0.3}, Resume{30, 0.45}, Resume{60, 1.6},
                                           Resume{30, 95.5}, Resume{60, 95.5}, Resume{60, 3600.2}),
                         [](const auto& row) {
                           return std::to_string(static_cast<int>(row.param.fps)) + "fps_wait_" +
                                  std::to_string(std::llround(row.param.wait_s * 1000)) + "ms";
                         });

// A settings screen holds no clock, so no frame counts there; back on the stopwatch, the
// first frame shows the time spent away.
TEST(StopwatchAway, ASettingsScreenLosesNoTime) {
  HostOptions o;
  o.start_utc_us = int64_t{1780574400} * 1000000;
  o.lang_dir = "/nonexistent";
  HeadlessHost host(o);
  AppState& st = host.app().state;
  host.runtime().goto_screen("room_stopw");
  run(host, "frames 2");
  run(host, "tap-on StopwatchStartButton");
  const int64_t from_us = host.wall_us();
  run(host, "frames 30");
  host.runtime().goto_screen("time_room");
  run(host, "frames 601");
  ASSERT_EQ(host.runtime().screen(), "time_room");
  host.runtime().goto_screen("room_stopw");
  run(host, "frames 1");
  const double elapsed = (host.wall_us() - from_us) / 1e6;
  const double reading = st.stop_ss + st.stop_s / 100;
  EXPECT_LE(reading, elapsed + 1e-6);
  EXPECT_GT(reading, elapsed - 1.0 / 60);
}

}  // namespace
}  // namespace qv
