/*
 * Checks how the app is left and how the time away is measured afterwards. Answering yes to the
 * exit question writes the second of the year and the year to luxtime.ini; ltime_start takes up
 * such a record, and ltime_step turns it into the seconds passed, held in app->state.ltime. The
 * timing tests write the record by hand, call ltime_start and then run frames, because ltime stays
 * 0 through a warm-up of ten steps.
 */
#include "core/suspension.h"

#include <gtest/gtest.h>

#include "core/ini.h"
#include "core/startup.h"
#include "core_fixture.h"

namespace qv::test {
namespace {

class SuspensionTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    run_startup(*app);
    // Empties the log of what startup recorded, so that a test finds its own first entry at the
    // front.
    platform.log.take();
  }
  // One clock update's worth of steps, then the frame's time passes.
  void clock_frame() {
    ltime_step(*app);
    ltime_step(*app);
    advance_seconds(1 / kFps);
  }
  void write_record(double time, double year) {
    files()["luxtime.ini"] = "[lux]\ntime = " + format_number(time) + "\nyear = " + format_number(year) + "\n";
  }
};

// Answers Back the way screen controllers and the settings menu do.
class BackAnswerer : public Component {
 public:
  explicit BackAnswerer(App& app) : app_(app) {}
  void on_key_down(Key k) override { if (k == Key::Back) exit_question(app_); }
  const char* type_name() const override { return "BackAnswerer"; }

 private:
  App& app_;
};

TEST_F(SuspensionTest, BackThenNoChangesNothing) {
  AppState before = app->state;
  platform.system.answers = {false};
  exit_question(*app);
  EXPECT_EQ(questions(), 1);
  EXPECT_EQ(platform.log.peek().front().text.at("text"), app->state.app_exit);
  EXPECT_FALSE(platform.system.ended);
  EXPECT_EQ(platform.memory_files.writes, 0);
  // Walks the copy taken before the question and looks up each field by name in the live state, so
  // a changed field is reported by its name.
  before.for_each_field([&](const std::string& name, double& v) {
    SCOPED_TRACE(name);
    EXPECT_EQ(*app->state.field(name), v);
  });
}

TEST_F(SuspensionTest, BackThenYesSavesTheMomentAndEndsTheApp) {
  set_local_time(2024, 7, 4, 9, 30, 15);
  platform.system.answers = {true};
  exit_question(*app);
  ASSERT_EQ(files().count("luxtime.ini"), 1u);
  const IniDocument rec = IniDocument::parse(files()["luxtime.ini"]);
  EXPECT_EQ(rec.get("lux", "time"), format_number(second_of_year_of(2024, 7, 4, 9, 30, 15)));
  EXPECT_EQ(rec.get("lux", "year"), "2024");
  EXPECT_TRUE(platform.system.ended);
}

TEST_F(SuspensionTest, OneBackPressAsksOnceHoweverManyAnswer) {
  rt.register_screen("clock", [this](Runtime& r) {
    r.create<BackAnswerer>(0, 0, *app);  // the screen controller
    r.create<BackAnswerer>(0, 0, *app);  // the settings menu
  });
  rt.goto_screen("clock");
  platform.system.answers = {false, false};
  rt.queue_key(Key::Back, true);
  rt.run_frame();
  EXPECT_EQ(questions(), 1);
  rt.queue_key(Key::Back, false);
  rt.queue_key(Key::Back, true);
  rt.run_frame();
  EXPECT_EQ(questions(), 2);
}

TEST_F(SuspensionTest, WarmUpThenSecondsSinceTheRecord) {
  write_record(now() - 100, 2024);
  ltime_start(*app);
  for (int frame = 1; frame <= 5; ++frame) {
    SCOPED_TRACE(frame);
    clock_frame();
    EXPECT_EQ(app->state.ltime, 0);
  }
  // Five frames of two steps make up the warm-up; the sixth frame is the first to give a value.
  EXPECT_EQ(app->state.loadtime, 10);
  clock_frame();
  EXPECT_EQ(app->state.ltime, 100);
  advance_seconds(2);
  clock_frame();
  EXPECT_EQ(app->state.ltime, 102);
}

TEST_F(SuspensionTest, RecordOfAnotherYearCountsFromItsYearEnd) {
  set_local_time(2024, 1, 1, 0, 0, 30);
  // The end of a year is 31 December, 24:60:60: one hour and one minute past the true end.
  struct Row {
    double year, time, ltime;
  };
  // In the first row the year end counts as 365 * 86400 + 3660, the record lies 60 seconds before
  // the true end and 30 seconds of 2024 have passed, which gives 3750.
  const Row rows[] = {
      {2023, 364 * 86400.0 + 86340, 30 + 3660 + 60},  // a minute before 2023 ended
      {2025, 5000, 30 + 365 * 86400.0 + 3660 - 5000},  // a later year takes the same branch
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.year);
    write_record(row.time, row.year);
    ltime_start(*app);
    for (int i = 0; i < 6; ++i) clock_frame();
    EXPECT_EQ(app->state.ltime, row.ltime);
  }
}

TEST_F(SuspensionTest, MissingOrBrokenRecordStartsNearZero) {
  // The explicit length keeps the three NUL bytes, which a conversion from a plain C string would
  // drop.
  for (const std::string& content : {std::string(), std::string("[lux]\ntime = nan\nyear = 1e300\n"),
                                    std::string("\0\0\0", 3)}) {
    files()["luxtime.ini"] = content;
    ltime_start(*app);
    // Without a usable record the backups take the current second and year, so counting starts
    // from this moment.
    EXPECT_EQ(app->state.luxtime_backup, now());
    EXPECT_EQ(app->state.luxyear_backup, 2024);
    for (int i = 0; i < 6; ++i) clock_frame();
    EXPECT_EQ(app->state.ltime, 0);
  }
}

}  // namespace
}  // namespace qv::test
