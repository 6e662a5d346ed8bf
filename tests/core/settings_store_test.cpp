/*
 * Checks that each stored setting travels between its AppState field and its own INI file without
 * loss, and that bad stored values cannot enter the state. stored_settings lists field, file,
 * section, key, form and fallback; save writes one field by name, load_all fills a state from the
 * files, and read_number, read_text and write_number address a key directly. The files live in the
 * fixture's memory store, so a test can plant contents, count writes and inspect the result. Where
 * a test loops over cases, it clears the store to keep one case from feeding the next.
 */
#include "core/settings_store.h"

#include <gtest/gtest.h>

#include "core/base64.h"
#include "core/ini.h"
#include "core/startup.h"
#include "core_fixture.h"

namespace qv::test {
namespace {

using SettingsStoreTest = CoreFixture;

// The stored value of one key as the file on "disk" holds it.
std::optional<std::string> stored(std::map<std::string, std::string>& files, const std::string& file,
                                  const std::string& section, const std::string& key) {
  // Uses find because operator[] would add an empty file for an unknown name and upset the tests
  // that count files. A missing file and a missing key both give an empty optional.
  auto it = files.find(file);
  if (it == files.end()) return std::nullopt;
  return IniDocument::parse(it->second).get(section, key);
}

TEST_F(SettingsStoreTest, HandWrittenFilesOfEverySettingAreLoaded) {
  struct Row {
    const char* field;
    const char* file;
    const char* content;
    double value;
  };
  // Names do not follow one pattern, so each row spells them out: review_check is stored under the
  // key "review", and the knob files put hh, mm or ss last. Base64 is read with or without quotes,
  // "MzU=" as 35 and MQ== as 1.
  const Row rows[] = {
      {"hh_timer_save", "timer_save_hh.ini", "[time]\nglobal.hh_timer_save = 55\n", 55},
      {"mm_timer_save", "timer_save_mm.ini", "[time]\nglobal.mm_timer_save=300", 300},
      {"ss_timer_save", "timer_save_ss.ini", "[time]\nglobal.ss_timer_save = 884.5\n", 884.5},
      {"vibrate_ontime", "global.vibrate_ontime.ini", "[vibrate]\nglobal.vibrate_ontime = 3\n", 3},
      {"vibrate_time", "global.vibrate_time.ini", "[vibrate]\nglobal.vibrate_time = 7\n", 7},
      {"time_on8", "global.time_on8.ini", "[time]\nglobal.time_on8 = 0\n", 0},
      {"time_on3", "global.time_on3.ini", "[time]\nglobal.time_on3 = 1\n", 1},
      {"vibrate_time_on24", "global.vibrate_time_on24.ini", "[time]\nglobal.vibrate_time_on24 = 0\n", 0},
      {"vibrate_time_on0", "global.vibrate_time_on0.ini", "[time]\nglobal.vibrate_time_on0 = 1\n", 1},
      {"rhfem", "global.rhfem.ini", "[data]\nrhfem = \"MzU=\"\n", 35},
      {"test_bgc_color", "global.test_bgc_color.ini", "[color]\nglobal.test_bgc_color = 255\n", 255},
      {"test_number_color", "global.test_number_color.ini", "[color]\nglobal.test_number_color = 65280\n", 65280},
      {"test_flip_color", "global.test_flip_color.ini", "[color]\nglobal.test_flip_color = 0\n", 0},
      {"review_check", "global.review_check.ini", "[data]\nreview = MQ==\n", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    files().clear();
    files()[row.file] = row.content;
    AppState st;
    st.reset_others(0);
    app->settings.load_all(st);
    EXPECT_EQ(*st.field(row.field), row.value);
  }
}

// Each value is chosen to expose a save or load that did nothing or hit the wrong place. Flags
// take the opposite of their fallback, so a default cannot pass for a loaded value; the other
// forms add the running index i, which tells neighbours apart.
TEST_F(SettingsStoreTest, EverySettingSavesAndLoadsBackIdentical) {
  AppState st;
  st.reset_colours();
  st.reset_others(0);
  int i = 0;
  for (const StoredSetting& s : stored_settings()) {
    double& v = *st.field(s.field);
    switch (s.form) {
      case StoredSetting::Form::Flag: v = 1 - s.fallback; break;
      // Colours must be whole numbers, as a stored 1.5 is refused, so they get 1000 + i instead of
      // a fraction.
      case StoredSetting::Form::Colour: v = 1000 + i; break;
      case StoredSetting::Form::Base64: v = 40 + i; break;
      case StoredSetting::Form::Number:
      // One third has no short decimal form, so an exact match after loading requires every
      // significant digit to be written.
      case StoredSetting::Form::Position: v = 1.0 / 3 + i; break;
    }
    ++i;
  }
  for (const StoredSetting& s : stored_settings()) {
    SCOPED_TRACE(s.field);
    const int before = platform.memory_files.writes;
    ASSERT_TRUE(app->settings.save(st, s.field));
    // One save is exactly one write, with no other setting's file rewritten along the way.
    EXPECT_EQ(platform.memory_files.writes, before + 1);
    EXPECT_TRUE(stored(files(), s.file, s.section, s.key).has_value());
  }
  // As many files as settings means that no two settings share a file.
  EXPECT_EQ(files().size(), stored_settings().size());

  AppState back;
  app->settings.load_all(back);
  for (const StoredSetting& s : stored_settings()) {
    SCOPED_TRACE(s.field);
    EXPECT_EQ(*back.field(s.field), *st.field(s.field));
  }
  // Neither field is a stored setting: save refuses the name with false and creates no file, which
  // the unchanged file count confirms.
  EXPECT_FALSE(app->settings.save(st, "stop_ss"));
  EXPECT_FALSE(app->settings.save(st, "luxtime_backup"));
  EXPECT_EQ(files().size(), stored_settings().size());
}

TEST_F(SettingsStoreTest, GoldIsStoredAsBase64Text) {
  app->state.rhfem = 35;
  ASSERT_TRUE(app->settings.save(app->state, "rhfem"));
  EXPECT_EQ(stored(files(), "global.rhfem.ini", "data", "rhfem"), "MzU=");
  EXPECT_EQ(files()["global.rhfem.ini"], "[data]\nrhfem = \"MzU=\"\n");
  run_startup(*app);
  EXPECT_EQ(app->state.rhfem, 35);
}

TEST_F(SettingsStoreTest, SwitchingHourNineOffChangesOnlyItsFile) {
  run_startup(*app);
  // Start-up itself writes nothing, so the single file and single write counted below come from
  // the save alone.
  ASSERT_TRUE(files().empty());
  // The array element and the name "time_on9" reach the same value, so setting one and saving by
  // the other must agree.
  app->state.time_on[9] = 0;
  ASSERT_TRUE(app->settings.save(app->state, "time_on9"));
  ASSERT_EQ(files().size(), 1u);
  EXPECT_EQ(stored(files(), "global.time_on9.ini", "time", "global.time_on9"), "0");
  EXPECT_EQ(platform.memory_files.writes, 1);
}

TEST_F(SettingsStoreTest, WritingOneKeyKeepsTheRestOfTheFile) {
  files()["global.time_on9.ini"] = "; mine\n[time]\nglobal.time_on9 = 1\nnote = kept\n[extra]\nk = \"v\"\n";
  ASSERT_TRUE(app->settings.write_number("global.time_on9.ini", "time", "global.time_on9", 0));
  EXPECT_EQ(files()["global.time_on9.ini"], "; mine\n[time]\nglobal.time_on9 = 0\nnote = kept\n[extra]\nk = \"v\"\n");
}

// Nothing is cached between reads: the changed text shows at once, and after the file is erased
// the caller's fallback 9 comes back, not the last value read.
TEST_F(SettingsStoreTest, EveryUseReadsTheFileAfresh) {
  files()["f.ini"] = "[s]\nk = 1\n";
  EXPECT_EQ(app->settings.read_number("f.ini", "s", "k", 9), 1);
  files()["f.ini"] = "[s]\nk = 2\n";
  EXPECT_EQ(app->settings.read_number("f.ini", "s", "k", 9), 2);
  files().erase("f.ini");
  EXPECT_EQ(app->settings.read_number("f.ini", "s", "k", 9), 9);
  EXPECT_EQ(app->settings.read_text("f.ini", "s", "k", "none"), "none");
}

TEST_F(SettingsStoreTest, AbsurdStoredValuesGiveTheDefault) {
  struct Row {
    const char* field;
    std::string value;
    double expected;
  };
  // Out-of-range numbers are replaced by the default, not clamped: colour 16777216 becomes
  // 2761503, not 16777215. The "1e999" for the knob fails to parse and gives 521, unlike 1e300,
  // which parses and is limited as a position.
  const Row rows[] = {
      {"time_on9", "nan", 1},          {"time_on9", "inf", 1},         {"time_on9", "1e300", 1},
      {"time_on9", "-3", 1},           {"vibrate_time_on3", "-0.5", 0},
      {"time_on2", "yes", 0},          {"mm_timer_save", "-inf", 521},
      {"mm_timer_save", "1e999", 521}, {"mm_timer_save", "12abc", 521}, {"vibrate_time", "1e10", 0},
      {"test_number_color", "-1", 2761503}, {"test_number_color", "16777216", 2761503},
      {"test_number_color", "1.5", 2761503}, {"test_flip_color", "nan", 16777215},
      {"rhfem", "\"" + base64_encode("abc") + "\"", 0}, {"rhfem", "0", 0}, {"rhfem", "\"!!!!\"", 0},
      {"rhfem", "\"" + base64_encode("1e300") + "\"", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.field) + " = " + row.value);
    const StoredSetting* s = find_stored_setting(row.field);
    // The lookup gives null for an unknown field, and the file name is taken from the result just
    // below.
    ASSERT_NE(s, nullptr);
    files().clear();
    files()[s->file] = "[" + s->section + "]\n" + s->key + " = " + row.value + "\n";
    AppState st;
    app->settings.load_all(st);
    EXPECT_EQ(*st.field(row.field), row.expected);
  }
}

// A knob position is no absurd value however far off its track it lies: it stands for the
// nearer end, which the timer screen makes of it.
TEST_F(SettingsStoreTest, AFarOffKnobPositionKeepsItsSide) {
  // Positions are limited to 1e9 on either side with the sign kept, so the direction survives;
  // 2000 lies within the limit and stays.
  const struct Row {
    const char* value;
    double expected;
  } rows[] = {{"1e300", 1e9}, {"-1e300", -1e9}, {"2000", 2000}};
  const StoredSetting* s = find_stored_setting("mm_timer_save");
  ASSERT_NE(s, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    files().clear();
    files()[s->file] = "[" + s->section + "]\n" + s->key + " = " + row.value + "\n";
    AppState st;
    app->settings.load_all(st);
    EXPECT_EQ(st.mm_timer_save, row.expected);
  }
}

// A schedule file holding another number than 0 or 1 loads as that number: it rings only
// when it is exactly 1, and its toggle's next press turns anything above 1 into 0.
TEST_F(SettingsStoreTest, AScheduleNumberInRangeLoadsAsItself) {
  for (const char* field : {"time_on9", "vibrate_time_on2", "time_on24"}) {
    // Fractions are not rounded to a flag, and 1e9 is still accepted, whereas 1e300 and negative
    // numbers give the default.
    for (double v : {2.0, 0.7, 0.2, 5.0, 1e9}) {
      SCOPED_TRACE(std::string(field) + " = " + std::to_string(v));
      const StoredSetting* s = find_stored_setting(field);
      ASSERT_NE(s, nullptr);
      files().clear();
      // Writes through the setting's own file, section and key, so the value reaches the store
      // without passing through a state first.
      ASSERT_TRUE(app->settings.write_number(s->file, s->section, s->key, v));
      AppState st;
      app->settings.load_all(st);
      EXPECT_EQ(*st.field(field), v);
    }
  }
}

}  // namespace
}  // namespace qv::test
