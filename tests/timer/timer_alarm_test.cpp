// A 90-minute countdown on the timer screen, run to its end frame by frame: it rings once,
// within one frame of the exact end, whether the app runs throughout, sleeps across the end
// or runs across a daylight-saving change; in alert mode 2 it plays the timer's effect.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/common/timezone.h"
#include "timer/timer_fixture.h"

namespace qv {
namespace {

constexpr double kFps = 30;
constexpr int64_t kFrameUs = 1000000 / 30;
constexpr int64_t kCountdownUs = int64_t{90} * 60 * 1000000;

struct Countdown {
  const char* name;
  const char* zone;       // "" for UTC
  int64_t start_utc_us;
  double sleep_after_s;   // the app is suspended after this long, past the end; 0: never
  int alert_mode;
};

std::ostream& operator<<(std::ostream& os, const Countdown& c) { return os << c.name; }

// 29 March 2026, 00:20 UTC: London's clocks go from 01:00 GMT to 02:00 BST forty minutes in.
constexpr int64_t kBeforeLondonSpringsForward = (int64_t{20541} * 86400 + 20 * 60) * 1000000;

const Countdown kCountdowns[] = {
    {"RunningThroughout", "", testing::TimerFixture::kStartUs, 0, 1},
    {"SuspendedAcrossTheEnd", "", testing::TimerFixture::kStartUs, 600, 1},
    {"AcrossADaylightSavingChangeVibrating", "Europe/London", kBeforeLondonSpringsForward, 0, 2},
};

struct TimerCountdown : testing::TimerFixture, ::testing::WithParamInterface<Countdown> {};

TEST_P(TimerCountdown, RingsOnceWithinOneFrameOfTheEndAndRestsAtZero) {
  const Countdown& c = GetParam();
  HostOptions o = options({}, kFps);
  o.start_utc_us = c.start_utc_us;
  if (*c.zone) {
    const std::optional<TimeZone> zone = TimeZone::load(c.zone);
    ASSERT_TRUE(zone) << "the time zone database has no " << c.zone;
    o.zone = *zone;
  }
  restart(o);
  open_timer();
  st().sound_timer_button = c.alert_mode;
  st().vibrate_time = 7;
  set_time(1, 30, 0);
  frames(3);
  ASSERT_EQ(shown(), 5400);
  take_alarms();

  tap_on<TimerStartButton>();
  const int64_t started_us = host->wall_us();  // the frame of the tap
  auto no_alarm_for = [&](int64_t us) {
    frames(static_cast<int>(us / kFrameUs));
    const Alarms a = take_alarms();
    EXPECT_EQ(a.sounds, 0);
    EXPECT_TRUE(a.effects.empty());
  };
  if (c.sleep_after_s > 0) {
    no_alarm_for(static_cast<int64_t>(c.sleep_after_s * 1e6));
    // Asleep past the end: no frames while the wall clock and the steady clock move on.
    host->platform().calendar.advance_us(kCountdownUs);
    // It rings at the first tick after it wakes, and never shows a time below zero.
    for (int i = 0; i < kFps * 2; ++i) {
      frames(1);
      const Alarms a = take_alarms();
      EXPECT_LE(shown(), 5400 - c.sleep_after_s);
      if (a.sounds > 0) {
        EXPECT_EQ(a.sounds, 1);
        break;
      }
      ASSERT_LT(i, kFps * 2 - 1) << "no alarm within two seconds of waking";
    }
    frames(2);
    EXPECT_EQ(shown(), 0);
  } else {
    no_alarm_for(kCountdownUs - 2 * 1000000);
    int64_t rang_us = -1;
    for (int i = 0; i < 4 * kFps && rang_us < 0; ++i) {
      frames(1);
      const Alarms a = take_alarms();
      if (c.alert_mode == 1) {
        EXPECT_TRUE(a.effects.empty());
        if (a.sounds > 0) {
          EXPECT_EQ(a.sounds, 1);
          rang_us = host->wall_us();
        }
      } else {
        EXPECT_EQ(a.sounds, 0);
        if (!a.effects.empty()) {
          EXPECT_EQ(a.effects, std::vector<int>{7});
          rang_us = host->wall_us();
        }
      }
    }
    ASSERT_GE(rang_us, 0) << "no alarm";
    EXPECT_GE(rang_us - started_us, kCountdownUs);
    EXPECT_LE(rang_us - started_us, kCountdownUs + kFrameUs);
    EXPECT_EQ(shown(), 0);
  }
  EXPECT_EQ(timer_run(st()), TimerRun::Ended);
  frames(static_cast<int>(10 * kFps));
  const Alarms after = take_alarms();
  EXPECT_EQ(after.sounds, 0) << "once";
  EXPECT_TRUE(after.effects.empty());
  EXPECT_EQ(shown(), 0);
}

INSTANTIATE_TEST_SUITE_P(Timer, TimerCountdown, ::testing::ValuesIn(kCountdowns),
                         [](const ::testing::TestParamInfo<Countdown>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qv
