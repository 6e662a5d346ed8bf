// The real driver killed while start taps write the preset: each preset file keeps a whole
// value, the old one or one a start wrote, and the next start reads them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/headless/host.h"
#include "core/app.h"
#include "core/ini.h"
#include "support/driver_process.h"
#include "timer/timer_fixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct Preset {
  double hh, mm, ss;
};
// The stored preset before the run, and the one the knobs are dragged to in turn with it.
constexpr Preset kOld{70, 643, 914};
constexpr Preset kOther{100, 500, 950};

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TimerKilled, AKilledDriverLeavesEachPresetFileWithItsOldOrANewValue) {
  ASSERT_FALSE(qvtest::driver_binary().empty()) << "QV_BIN_DIR is unset: run the tests through CTest";
  testing::ScratchDir dir("killed");
  const fs::path settings = dir.path() / "settings";
  fs::create_directories(settings);
  std::ofstream(settings / "timer_save_hh.ini") << "[time]\nglobal.hh_timer_save=70\n";
  std::ofstream(settings / "timer_save_mm.ini") << "[time]\nglobal.mm_timer_save=643\n";
  std::ofstream(settings / "timer_save_ss.ini") << "[time]\nglobal.ss_timer_save=914\n";
  const std::string other_file = "[time]\nglobal.time_on3=1\n";
  std::ofstream(settings / "global.time_on3.ini") << other_file;

  // Far more starts than are answered before the kill, so the driver is still writing.
  constexpr int kRounds = 3000;
  {
    std::ofstream script(dir.path() / "script.txt");
    script << "frames 2\ntap-on ModeButton 5\nframes 2\n";
    for (int i = 0; i < kRounds; ++i) {
      const Preset& from = i % 2 == 0 ? kOld : kOther;
      const Preset& to = i % 2 == 0 ? kOther : kOld;
      for (auto [a, b] : {std::pair{from.hh, to.hh}, std::pair{from.mm, to.mm}, std::pair{from.ss, to.ss}}) {
        script << "press " << a << " 135\nmove " << b << " 135\nframes 1\nrelease " << b << " 135\nframes 1\n";
      }
      script << "tap-on TimerStartButton\ntap-on TimerResetButton\n";
    }
  }
  qvtest::DriverProcess driver(
      {"--data", settings.string(), "--time", "2026-03-01 12:00:00", "--script", (dir.path() / "script.txt").string()});
  ASSERT_TRUE(driver.started());
  constexpr int kReadBeforeKill = 400;  // replies: about 23 rounds
  for (int i = 0; i < kReadBeforeKill; ++i) {
    const std::optional<qvtest::Json> reply = driver.next_reply();
    ASSERT_TRUE(reply.has_value()) << i;
    ASSERT_TRUE((*reply)["ok"].boolean) << i;
  }
  ASSERT_TRUE(driver.kill_now());

  struct File {
    const char* name;
    const char* key;
    double old_value, new_value;
  } files[] = {{"timer_save_hh.ini", "global.hh_timer_save", kOld.hh, kOther.hh},
               {"timer_save_mm.ini", "global.mm_timer_save", kOld.mm, kOther.mm},
               {"timer_save_ss.ini", "global.ss_timer_save", kOld.ss, kOther.ss}};
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    const std::string text = read_all(settings / f.name);
    const std::optional<std::string> value = IniDocument::parse(text).get("time", f.key);
    ASSERT_TRUE(value.has_value()) << text;
    const std::optional<double> number = parse_number(*value);
    ASSERT_TRUE(number.has_value()) << text;
    EXPECT_TRUE(*number == f.old_value || *number == f.new_value) << *number;
  }
  EXPECT_EQ(read_all(settings / "global.time_on3.ini"), other_file) << "other settings are left alone";

  // The next start reads back what the files hold.
  HostOptions o = testing::TimerFixture::options(settings.string());
  HeadlessHost next(o);
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    const double stored = next.app().settings.read_number(f.name, "time", f.key, -1);
    const std::string field = std::string(f.key).substr(7);
    EXPECT_EQ(*next.app().state.field(field), stored);
  }
}

}  // namespace
}  // namespace qv
