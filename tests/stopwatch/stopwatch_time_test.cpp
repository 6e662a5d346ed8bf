// A running stopwatch across a suspension and a daylight-saving change, driven through the
// headless driver's protocol: its reading is the time that passed, to the second that the
// catch-up makes up.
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
  // The catch-up makes up whole seconds (the lag is measured in them), so the fraction of a
  // suspended second may be missing; nothing is ever counted twice or ahead.
  EXPECT_LE(reading, elapsed + 1e-6) << "reading " << reading << " after " << elapsed << " s";
  EXPECT_GT(reading, elapsed - 1) << "reading " << reading << " after " << elapsed << " s";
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

}  // namespace
}  // namespace qv
