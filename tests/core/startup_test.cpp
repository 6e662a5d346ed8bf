/*
 * Checks what run_startup leaves in the app state: start values on an empty store, the same values
 * when the files hold junk, and stored values where the files are good. The first two cases share
 * expect_first_start_values, which compares fields by name. AppStartup is the object that triggers
 * start-up from a screen, and the last test checks that a second visit does not repeat it. The
 * fixture's clock moves only when told to, so times taken during start-up can be compared exactly.
 */
#include "core/startup.h"

#include <gtest/gtest.h>

#include "core/language.h"
#include "core/settings_store.h"
#include "core_fixture.h"

namespace qv::test {
namespace {

using StartupTest = CoreFixture;

// The values of a fresh install at the end of start-up, `now` being the second of the year.
void expect_first_start_values(const AppState& st, double now) {
  // With no luxtime.ini the backup pair comes from the clock, the current second and 2024. The
  // original_ and test_ colours are separate values: the background starts at 16777215 in one and
  // 0 in the other.
  const std::pair<const char*, double> rows[] = {
      {"hh_timer_save", 0},       {"mm_timer_save", 521},      {"ss_timer_save", 0},
      {"vibrate_ontime", 0},      {"vibrate_time", 0},         {"rhfem", 0},
      {"review_check", 0},        {"test_number_color", 2761503}, {"test_flip_color", 16777215},
      {"test_bgc_color", 0},      {"original_number_color", 2761503}, {"original_flip_color", 16777215},
      {"original_bgc_color", 16777215}, {"original_red", 100}, {"original_blue2", 0},
      {"test_red", 255},          {"test_red2", 31},           {"test_green2", 35},
      {"test_blue2", 42},         {"time_on0", 0},             {"time_on7", 0},
      {"time_on8", 1},            {"time_on24", 1},            {"vibrate_time_on7", 0},
      {"vibrate_time_on8", 1},    {"vibrate_time_on24", 1},    {"stop_ss", 0},
      {"stop_buttona", 0},        {"stop_react", 1},           {"stop_a", 1},
      {"stop_lap", 0},            {"timer_buttona", 0},        {"timer_react", 1},
      {"count_hour24", 0},        {"sound_timer_button", 0},   {"button_react", 1},
      {"a", 1},                   {"timewindow", 1},           {"button_true_control", 1},
      {"button_false_control", 0}, {"new_ss", now},           {"imsi", now},
      {"ltime", 0},               {"loadtime", 0},             {"luxtime_backup", now},
      {"luxyear_backup", 2024},   {"stop_ss_lap1", 0},         {"stop_s_lap100", 0},
  };
  for (const auto& [name, value] : rows) {
    SCOPED_TRACE(name);
    // Guards the dereference below, as field gives null for an unknown name. Inside this helper a
    // failed ASSERT returns only from the helper; the calling test goes on.
    ASSERT_NE(st.field(name), nullptr);
    EXPECT_EQ(*st.field(name), value);
  }
  EXPECT_EQ(st.app_exit, kDefaultExitQuestion);
}

TEST_F(StartupTest, FirstStartWithEmptyStoreGivesTheStartValues) {
  // Leftovers of an earlier run in the same record must not survive start-up.
  app->state.stop_ss = 99;
  // The lap array is filled too, because resetting the running count alone would leave old laps
  // behind.
  app->state.stop_ss_lap[5] = 3;
  app->state.test_red = 7;
  platform.system.font = "/nonexistent/font.ttf";  // a missing font is no error
  run_startup(*app);
  expect_first_start_values(app->state, now());
  // Defaults are not written back, so a first start leaves the store empty.
  EXPECT_EQ(platform.memory_files.writes, 0);
  // Must hold before front() is used, which needs a non-empty log; the video start also has to be
  // the very first entry.
  ASSERT_EQ(platform.log.count("video_init"), 1);
  EXPECT_EQ(platform.log.peek().front().text.at("game"), app->config.rewarded_game_id);
}

TEST_F(StartupTest, JunkSettingsFilesGiveTheDefaults) {
  // The cases go from binary bytes and broken syntax over a 2 MB line to sections that parse but
  // hold unusable values. The first string needs its length 10, as it starts with NUL bytes.
  const std::string junk[] = {
      std::string("\0\0\xff\x13[time]\n", 10),
      "\xde\xad\xbe\xef=\x01\x02\n[[[\n====\n",
      "[time]\n" + std::string(2 * 1024 * 1024, 'x') + "\n",
      "[data]\nrhfem = \"not base64!\"\nreview = 12345678901234567890\n[color]\n[vibrate]\n[time]\n",
  };
  for (const std::string& content : junk) {
    SCOPED_TRACE(content.substr(0, 16));
    files().clear();
    for (const StoredSetting& s : stored_settings()) files()[s.file] = content;
    // Added by hand because luxtime.ini is not among the stored settings the loop above covers.
    files()["luxtime.ini"] = content;
    run_startup(*app);
    expect_first_start_values(app->state, now());
  }
}

TEST_F(StartupTest, LoadedSettingsAndTheRecordReplaceStartValues) {
  files()["timer_save_mm.ini"] = "[time]\nglobal.mm_timer_save = 300\n";
  files()["global.time_on12.ini"] = "[time]\nglobal.time_on12 = 0\n";
  files()["global.test_bgc_color.ini"] = "[color]\nglobal.test_bgc_color = 16711680\n";
  files()["luxtime.ini"] = "[lux]\ntime = 1234\nyear = 2023\n";
  run_startup(*app);
  EXPECT_EQ(app->state.mm_timer_save, 300);
  EXPECT_EQ(app->state.time_on[12], 0);
  // The neighbour without a file keeps its default 1, so loading hour 12 touched that hour alone.
  EXPECT_EQ(app->state.time_on[11], 1);
  EXPECT_EQ(app->state.test_bgc_color, 16711680);
  // Both values come from the file; without it they would be the current second and 2024.
  EXPECT_EQ(app->state.luxtime_backup, 1234);
  EXPECT_EQ(app->state.luxyear_backup, 2023);
}

TEST_F(StartupTest, AppStartupRunsOncePerRun) {
  // The lambda runs on each entry to the screen and creates a new AppStartup, so it is
  // app->started, kept in the App, that has to carry the memory of the first run.
  rt.register_screen("first", [this](Runtime& r) { r.create<AppStartup>(0, 0, *app); });
  rt.goto_screen("first");
  EXPECT_TRUE(app->started);
  app->state.stop_ss = 42;  // counted since start-up
  rt.goto_screen("first");
  // A frame is run as well, so a start-up put off until the next step would also be caught
  // resetting the 42.
  rt.run_frame();
  EXPECT_EQ(app->state.stop_ss, 42);
  EXPECT_EQ(platform.log.count("video_init"), 1);
}

}  // namespace
}  // namespace qv::test
