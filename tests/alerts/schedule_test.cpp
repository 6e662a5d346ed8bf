// The two hourly schedules as plain state and files: defaults, a press and its file, a
// restart, a stored 2, index 24, the two schedules apart, and what the hourly alert makes
// of each entry.
#include "alerts/schedule.h"

#include <gtest/gtest.h>

#include <string>

#include "clock/alerts.h"
#include "core/app.h"
#include "core/ini.h"
#include "core/settings_store.h"
#include "headless/fake_services.h"
#include "runtime/runtime.h"

namespace qv {
namespace {

// The fixture runs a whole App on fake services, with settings files held in memory. Tests press
// an hour through toggle_hour, then look at the live state, the stored text and a fresh state
// loaded from the same files. Whether an hour rings is found by setting the clock fields by hand
// and calling hourly_alerts directly, so no frames have to run.
struct ScheduleTest : ::testing::Test {
  // Declaration order matters: the runtime is built from the canvas and images, and the app from
  // the runtime and platform.
  FakePlatform platform;
  Canvas canvas{1.0};
  ImageLibrary images;
  Runtime rt{canvas, images, 60};
  App app{rt, platform.services()};

  MemoryFileStore& files() { return platform.memory_files; }
  std::optional<std::string> stored(Schedule s, int h) {
    const std::string field = hour_field(s, h);
    const std::optional<std::string> text = files().read("global." + field + ".ini");
    if (!text) return std::nullopt;
    return IniDocument::parse(*text).get("time", "global." + field);
  }
  AppState restarted() {
    AppState next;
    // Defaults go in before the files are loaded, so an hour without a file has its first-start
    // value.
    next.reset_others(0);
    app.settings.load_all(next);
    return next;
  }
  // The alerts the clock raises in the tick frame that leaves h:00:00, in `mode`.
  std::pair<int, int> alerts_at(int h, double mode) {
    AppState& st = app.state;
    st.cF_hh = h;
    st.cF_mm = 0;
    st.cF_ss = 0;
    st.s = 0;
    st.sound_timer_button = mode;
    st.sound_ontime = kChimeSoundId;
    // Entries from earlier calls are taken out first, so the pair counts only this call's sounds
    // and vibrations.
    platform.log.take();
    hourly_alerts(app);
    return {platform.log.count("sound"), platform.log.count("vibrate")};
  }
};

TEST_F(ScheduleTest, EveryIndexOfBothSchedulesTogglesItsOwnFileAndSurvivesARestart) {
  app.state.reset_others(0);
  for (Schedule s : {Schedule::Chime, Schedule::Vibration}) {
    for (int h = 0; h < kHourEntries; ++h) {
      SCOPED_TRACE((s == Schedule::Chime ? "chime " : "vibration ") + std::to_string(h));
      // Hours 0 to 7 start off, and 8 onwards start on, index 24 included.
      const double first = h >= 8 ? 1 : 0;
      EXPECT_EQ(hour_entry(app.state, s, h), first);
      EXPECT_EQ(hour_check_frame(hour_entry(app.state, s, h)), first);
      const int writes = files().writes;
      ASSERT_TRUE(toggle_hour(app.state, app.settings, s, h));
      EXPECT_EQ(files().writes, writes + 1);  // one file, written at once
      EXPECT_EQ(stored(s, h), first == 1 ? "0" : "1");
      EXPECT_EQ(hour_entry(restarted(), s, h), 1 - first);
      // The other schedule's entry for the same index is untouched.
      const Schedule other = s == Schedule::Chime ? Schedule::Vibration : Schedule::Chime;
      // The chime pass runs first, when the vibration entries still have their defaults. By the
      // vibration pass each chime entry has been flipped: for hour 9 it reads 0, not 1.
      EXPECT_EQ(hour_entry(app.state, other, h), s == Schedule::Chime ? first : 1 - first);
    }
  }
}

TEST_F(ScheduleTest, AStoredTwoLoadsAsTwoStaysSilentShowsOffAndTurnsToZeroAtThePress) {
  for (Schedule s : {Schedule::Chime, Schedule::Vibration}) {
    SCOPED_TRACE(s == Schedule::Chime ? "chime" : "vibration");
    const std::string field = hour_field(s, 9);
    files().files().clear();
    files().files()["global." + field + ".ini"] = "[time]\nglobal." + field + " = 2\n";
    app.state = restarted();
    EXPECT_EQ(hour_entry(app.state, s, 9), 2);
    EXPECT_EQ(hour_check_frame(2), 0);
    EXPECT_EQ(alerts_at(9, s == Schedule::Chime ? 1 : 2), std::make_pair(0, 0));
    toggle_hour(app.state, app.settings, s, 9);
    // Only an entry of 0 turns to 1, so the 2 becomes 0 and a second press is needed before the
    // hour rings.
    EXPECT_EQ(hour_entry(app.state, s, 9), 0);
    EXPECT_EQ(stored(s, 9), "0");
    toggle_hour(app.state, app.settings, s, 9);
    EXPECT_EQ(alerts_at(9, s == Schedule::Chime ? 1 : 2), s == Schedule::Chime ? std::make_pair(1, 0) : std::make_pair(0, 1));
  }
}

TEST_F(ScheduleTest, IndexTwentyFourIsStoredButNeverRings) {
  app.state.reset_others(0);
  // Every hour is cleared so that index 24 is the only entry on; any alert in the loop below,
  // midnight as hour 0 included, would have to come from it.
  app.state.time_on.fill(0);
  app.state.vibrate_time_on.fill(0);
  for (Schedule s : {Schedule::Chime, Schedule::Vibration}) {
    toggle_hour(app.state, app.settings, s, 24);
    EXPECT_EQ(hour_entry(restarted(), s, 24), 1);
  }
  for (int h = 0; h < 24; ++h) {
    SCOPED_TRACE(h);
    EXPECT_EQ(alerts_at(h, 1), std::make_pair(0, 0));
    EXPECT_EQ(alerts_at(h, 2), std::make_pair(0, 0));
  }
}

TEST_F(ScheduleTest, AFailedWriteKeepsTheNewValueForTheRun) {
  app.state.reset_others(0);
  files().fail_writes = true;
  EXPECT_FALSE(toggle_hour(app.state, app.settings, Schedule::Chime, 10));
  // Hour 10 went from 1 to 0 in memory although nothing was stored. This differs from applying an
  // effect, where a failed write leaves the old choice in place.
  EXPECT_EQ(app.state.time_on[10], 0);
  EXPECT_TRUE(files().files().empty());
}

}  // namespace
}  // namespace qv
