// The timer's set-up and taps as plain operations on the state record: the knob geometry,
// the preset (clamped on its way in, written in order on its way out) and the three taps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/settings_store.h"
#include "headless/fake_services.h"
#include "timer/timer_model.h"

namespace qv {
namespace {

TEST(TimerKnobs, PositionsGiveWholeUnitsRoundedToTheNearestAndStopAtTheEnds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    TimerUnit unit;
    double x;
    int units;
    double seconds;
  } rows[] = {
      {TimerUnit::Hours, 55, 0, 0},
      {TimerUnit::Hours, 62, 0, 0},          // 7 / 15 rounds down
      {TimerUnit::Hours, 63, 1, 3600},       // 8 / 15 rounds up
      {TimerUnit::Hours, 400, 23, 82800},    // the end of the travel
      {TimerUnit::Hours, 409, 23, 82800},    // beyond it: the end
      {TimerUnit::Hours, -5, 0, 0},
      {TimerUnit::Hours, nan, 0, 0},
      {TimerUnit::Minutes, 521, 10, 600},    // the default: 58 / 6
      {TimerUnit::Minutes, 519, 9, 540},
      {TimerUnit::Minutes, 520, 10, 600},    // a half rounds up
      {TimerUnit::Minutes, 817, 59, 3540},
      {TimerUnit::Minutes, 1e9, 59, 3540},
      {TimerUnit::Seconds, 884, 0, 0},
      {TimerUnit::Seconds, 1235, 59, 59},
      {TimerUnit::Seconds, 1238, 59, 59},
      {TimerUnit::Seconds, 463, 0, 0},       // a minute position is before the second track
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "unit " << static_cast<int>(r.unit) << " at " << r.x);
    const KnobGeometry& g = knob_geometry(r.unit);
    EXPECT_EQ(knob_units(g, r.x), r.units);
    EXPECT_EQ(knob_seconds(g, r.x), r.seconds);
    const double clamped = clamp_knob(g, r.x);
    EXPECT_GE(clamped, g.track_x);
    EXPECT_LE(clamped, g.track_x + g.travel);
  }
  // Every value has a position that gives it back; the largest time is 23:59:59.
  for (int i = 0; i < kTimerUnits; ++i) {
    const KnobGeometry& g = knob_geometry(i);
    for (int u = 0; u <= g.max_units; ++u) ASSERT_EQ(knob_units(g, knob_position(g, u)), u) << i << " " << u;
  }
  AppState st;
  st.hh_timer_save = 400, st.mm_timer_save = 817, st.ss_timer_save = 1238;
  EXPECT_EQ(timer_preset_seconds(st), 23 * 3600 + 59 * 60 + 59);
}

TEST(TimerPreset, StoredPositionsOutsideTheTravelLoadAsTheNearerEnd) {
  struct Row {
    const char* hh;
    const char* mm;
    const char* ss;
    double want_hh, want_mm, want_ss;
  } rows[] = {
      {nullptr, nullptr, nullptr, 55, 521, 884},  // no files: the defaults, clamped onto the tracks
      {"70", "643", "914", 70, 643, 914},         // in range: as stored
      {"5000", "-5", "99999", 400, 463, 1238},    // 99 hours and less than nothing
      {"5e9", "-5e9", "1e12", 400, 463, 1238},    // far beyond either end: still the nearer end
      {"oops", "", "1e999", 55, 521, 884},        // not numbers: the defaults
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << (r.hh ? r.hh : "-") << " " << (r.mm ? r.mm : "-"));
    MemoryFileStore files;
    auto put = [&](const char* file, const char* key, const char* v) {
      if (v) files.files()[file] = std::string("[time]\n") + key + "=" + v + "\n";
    };
    put("timer_save_hh.ini", "global.hh_timer_save", r.hh);
    put("timer_save_mm.ini", "global.mm_timer_save", r.mm);
    put("timer_save_ss.ini", "global.ss_timer_save", r.ss);
    // Another setting beside them is left as it is.
    files.files()["global.time_on3.ini"] = "[time]\nglobal.time_on3=1\n";
    SettingsStore settings(files);
    AppState st;
    settings.load_all(st);
    timer_clamp_preset(st);
    EXPECT_EQ(st.hh_timer_save, r.want_hh);
    EXPECT_EQ(st.mm_timer_save, r.want_mm);
    EXPECT_EQ(st.ss_timer_save, r.want_ss);
    EXPECT_EQ(st.time_on[3], 1);
  }
}

// Records the order of writes.
class RecordingStore : public MemoryFileStore {
 public:
  bool write_atomic(const std::string& name, const std::string& content) override {
    order.push_back(name);
    return MemoryFileStore::write_atomic(name, content);
  }
  std::vector<std::string> order;
};

TEST(TimerPreset, SavingWritesHoursMinutesSecondsEachToItsOwnFileAndReadsBackTheSame) {
  RecordingStore files;
  SettingsStore settings(files);
  AppState st;
  st.hh_timer_save = 55, st.mm_timer_save = 521, st.ss_timer_save = 884;
  ASSERT_TRUE(timer_save_preset(st, settings));
  EXPECT_EQ(files.order, (std::vector<std::string>{"timer_save_hh.ini", "timer_save_mm.ini", "timer_save_ss.ini"}));
  EXPECT_EQ(settings.read_number("timer_save_hh.ini", "time", "global.hh_timer_save", -1), 55);
  EXPECT_EQ(settings.read_number("timer_save_mm.ini", "time", "global.mm_timer_save", -1), 521);
  EXPECT_EQ(settings.read_number("timer_save_ss.ini", "time", "global.ss_timer_save", -1), 884);

  // A dragged knob stands between pixels; the same position comes back.
  st.mm_timer_save = 700.3333333333334;
  ASSERT_TRUE(timer_save_preset(st, settings));
  AppState back;
  settings.load_all(back);
  EXPECT_EQ(back.mm_timer_save, st.mm_timer_save);

  // A failed write is reported to the caller and leaves the old files.
  files.fail_writes = true;
  st.hh_timer_save = 100;
  EXPECT_FALSE(timer_save_preset(st, settings));
  EXPECT_EQ(settings.read_number("timer_save_hh.ini", "time", "global.hh_timer_save", -1), 55);
}

TEST(TimerTaps, EachTapSetsTheRunRequestTheSetUpFlagAndItsImageNumber) {
  AppState st;
  EXPECT_EQ(timer_run(st), TimerRun::Setting);
  timer_start(st);
  EXPECT_EQ(timer_run(st), TimerRun::Counting);
  EXPECT_EQ(st.timer_B, 1);
  timer_start(st);  // starting while counting keeps counting
  EXPECT_EQ(timer_run(st), TimerRun::Counting);
  EXPECT_EQ(st.timer_B, 2);
  timer_stop(st);
  EXPECT_EQ(timer_run(st), TimerRun::Ended);
  EXPECT_EQ(st.gkgkgk, 1) << "a stop does not bring the set-up back";
  EXPECT_EQ(st.timer_C, 1);
  timer_stop(st);
  EXPECT_EQ(timer_run(st), TimerRun::Ended);
  timer_reset(st);
  EXPECT_EQ(timer_run(st), TimerRun::Setting);
  EXPECT_EQ(st.timer_buttona, 0);
  EXPECT_EQ(st.timer_B, 1) << "wraps from 2 to 1";
  EXPECT_EQ(st.timer_C, 2);
  EXPECT_EQ(st.timer_A1, 0) << "the start control's number never changes";
}

}  // namespace
}  // namespace qv
