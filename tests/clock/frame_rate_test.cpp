// The clock at every frame rate the app accepts: one tick per wall second, the second shown
// with the calendar, and each alert exactly once. Below about 27 frames per second whole
// frames cannot hold the tick within its usual 50 +- 25 ms lead, so there the shown second
// may trail the reading by up to a frame (plus the reading's lateness).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/headless/host.h"
#include "support/clock_rig.h"
#include "support/json.h"

namespace qv::clocktest {
namespace {

const int kRates[] = {1, 5, 10, 15, 24, 25, 30, 50, 60, 90, 120, 144, 240, 1000};

constexpr int kChimeId = 1;
constexpr int kTimerRingId = 2;
constexpr int kHourlyEffect = 7;
constexpr int kTimerEffect = 12;

struct Heard {
  int hourly = 0;
  int timer = 0;
  std::vector<std::string> where;  // the second shown before each hourly alert's frame
  int phase_moves = 0;             // frames whose accumulator did not gain exactly 100/F
};

void hear(ClockRig& rig, Heard& h, int before) {
  for (const ServiceCall& c : rig.platform.log.take()) {
    const bool sound = c.kind == "sound";
    if (!sound && c.kind != "vibrate") continue;
    const double id = c.number.at(sound ? "id" : "effect");
    if (id == (sound ? kChimeId : kHourlyEffect)) {
      ++h.hourly;
      h.where.push_back(std::to_string(before));
    } else if (id == (sound ? kTimerRingId : kTimerEffect)) {
      ++h.timer;
    }
  }
}

// The shown second lies between the reading less a frame and its lateness, and the reading
// plus 100 ms.
bool within_bar(const ClockRig& rig, int64_t max_late_us, std::string* why) {
  const int shown = rig.shown_second_of_day();
  const int64_t reading = rig.platform.calendar.reading_us();
  const int earliest = ClockRig::second_of_day(rig.local_at_us(reading - 1000000 / rig.fps() - max_late_us));
  const int latest = ClockRig::second_of_day(rig.local_at_us(reading + 100000));
  if (shown >= earliest && shown <= latest) return true;
  const LocalTime wall = rig.local_at_us(rig.platform.calendar.utc_us());
  *why = "frame " + std::to_string(rig.frame_index()) + " shows " + std::to_string(shown) + ", wall " +
         std::to_string(ClockRig::second_of_day(wall)) + "." + std::to_string(wall.millisecond) + ", reading " +
         std::to_string((reading - rig.platform.calendar.utc_us()) / 1000) + " ms late";
  return false;
}

// Runs `seconds` of frames, checking each: within the bar, and the count moving on by at most
// one second a frame, never back. `resumed` lets the first frame make up a pause.
void run_checked(ClockRig& rig, int64_t late_us, double seconds, Heard& heard, bool resumed = false) {
  std::string why;
  const int frames = static_cast<int>(seconds * rig.fps() + 0.5);
  const double step = 100.0 / rig.fps();
  for (int i = 0; i < frames; ++i) {
    const int before = rig.shown_second_of_day();
    double expected_s = rig.state().s + step;
    if (expected_s > 100 - 1e-6) expected_s -= 100;
    rig.frame();
    hear(rig, heard, before);
    if (std::abs(rig.state().s - expected_s) > 1e-6) ++heard.phase_moves;
    ASSERT_TRUE(within_bar(rig, late_us, &why)) << why;
    const int moved = rig.shown_second_of_day() - before;
    ASSERT_GE(moved, 0) << "frame " << rig.frame_index();
    if (!(resumed && i == 0)) {
      ASSERT_LE(moved, 1) << "frame " << rig.frame_index();
    }
  }
}

// Over 10:00:00 with every hour scheduled, the timer set to 3 s, readings on time or up to
// 20 ms late, started at several phases of the second: then a pause and five seconds more.
TEST(FrameRates, TicksOncePerSecondAndEachAlertOnceAtEveryRate) {
  for (int fps : kRates) {
    for (int mode = 1; mode <= 2; ++mode) {
      for (int64_t late_us : {0, 20000}) {
        for (int phase_ms : {0, 333, 950}) {
          SCOPED_TRACE("fps " + std::to_string(fps) + " mode " + std::to_string(mode) + " late " +
                       std::to_string(late_us / 1000) + " ms, phase ." + std::to_string(phase_ms));
          ClockRig rig(fps, utc_us_of(2026, 6, 2, 9, 59, 56, phase_ms), std::nullopt,
                       static_cast<uint32_t>(fps * 10 + phase_ms + late_us));
          rig.max_late_us = late_us;
          AppState& st = rig.state();
          st.time_on.fill(1);
          st.vibrate_time_on.fill(1);
          st.vibrate_ontime = kHourlyEffect;
          st.vibrate_time = kTimerEffect;
          st.sound_timer_button = mode;
          st.timer_plus_ss = 3;
          rig.open("clock");
          rig.frame();
          st.timer_buttona = 1;
          Heard heard;
          const int start = rig.shown_second_of_day();
          run_checked(rig, late_us, 8, heard);
          if (::testing::Test::HasFatalFailure()) return;
          // Eight wall seconds, eight ticks (the bar allows one either way).
          EXPECT_NEAR(rig.shown_second_of_day() - start, 8, 1);
          // With readings on time the phase, once set, is never moved: it does not chase a
          // window that whole frames cannot hit.
          if (late_us == 0) {
            EXPECT_EQ(heard.phase_moves, 0);
          }
          EXPECT_EQ(heard.hourly, 1);
          ASSERT_EQ(heard.where.size(), 1u);
          EXPECT_EQ(heard.where[0], std::to_string(10 * 3600));
          EXPECT_EQ(heard.timer, 1);
          rig.suspend_us(2370000);
          run_checked(rig, late_us, 5, heard, true);
          if (::testing::Test::HasFatalFailure()) return;
          EXPECT_EQ(heard.hourly, 1);
          EXPECT_EQ(heard.timer, 1);
        }
      }
    }
  }
}

// The fault as the headless driver showed it: at --fps 10 the 10:00 chime never came.
TEST(FrameRates, TheHeadlessDriverChimesTheHourAtLowRates) {
  for (double fps : {1.0, 10.0, 12.5, 29.97, 60.0}) {
    for (double jitter_ms : {0.0, 30.0}) {
      SCOPED_TRACE("fps " + std::to_string(fps) + " jitter " + std::to_string(jitter_ms));
      HostOptions o;
      o.start_utc_us = utc_us_of(2026, 6, 2, 9, 59, 57);
      o.lang_dir = "/nonexistent";
      o.fps = fps;
      o.jitter_ms = jitter_ms;
      HeadlessHost host(o);
      host.app().state.sound_timer_button = 1;
      int chimes = 0;
      for (int second = 0; second < 6; ++second) {
        host.execute("frames " + std::to_string(static_cast<int>(fps)));
        const std::optional<qvtest::Json> state = qvtest::parse_json(host.execute("state"));
        ASSERT_TRUE(state.has_value());
        for (const qvtest::Json& e : (*state)["events"].array) {
          if (e["kind"].string == "sound" && e["id"].number == kChimeId) ++chimes;
        }
      }
      EXPECT_EQ(chimes, 1);
    }
  }
}

}  // namespace
}  // namespace qv::clocktest
