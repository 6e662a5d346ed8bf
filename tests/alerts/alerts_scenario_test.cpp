// The alert settings end to end through the headless driver, on settings files on disk:
// a schedule changed on its screen is what the next top of the hour uses (the chime at
// 14:00, the chosen effect at 15:00), a toggle's write survives a restart, and a driver
// killed amid toggles and applies leaves every file with a whole old or new value.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "alerts/layout.h"
#include "app/headless/host.h"
#include "art/alert_art.h"
#include "art/art.h"
#include "core/base64.h"
#include "core/ini.h"
#include "support/json.h"
#include "support/scenario.h"

namespace qv {
namespace {

using qvtest::Json;
namespace fs = std::filesystem;

// Each test fills or reuses a settings directory, starts a HeadlessHost on it at a fixed time and
// drives it with text commands through run. The helpers walk between the clock and the settings
// screens, so a test reads as a user's path, and the results come from three places: the fields
// and events of a state reply, the canvas display list and the files on disk. The last test forks
// the driver binary instead, since a SIGKILL inside this process would end the tests too.
struct TempDir : qvtest::TempDir {
  explicit TempDir(const std::string& name) : qvtest::TempDir("alerts_" + name) {}
};

HostOptions options_for(const fs::path& data, const char* time) {
  CommandLine cl;
  // An empty string from the parser means the arguments were accepted. At 60 frames per second,
  // the frame counts below convert to seconds of clock time.
  EXPECT_EQ(parse_command_line({"--time", time, "--data", data.string(), "--fps", "60"}, cl), "");
  cl.host.load_art = qvtest::load_built_art;
  return cl.host;
}

Json run(HeadlessHost& host, const std::string& command) {
  const std::string reply = host.execute(command);
  std::optional<Json> json = qvtest::parse_json(reply);
  // A bad reply fails the test but does not stop it: the caller gets an empty Json when the text
  // does not parse.
  EXPECT_TRUE(json && (*json)["ok"].boolean) << command << ": " << reply.substr(0, 300);
  return json ? *json : Json{};
}

// With no key, every event of the kind counts; with a key, its number must also equal the value
// exactly.
int events_of(const Json& state, const char* kind, const char* key = nullptr, double value = 0) {
  int n = 0;
  for (const Json& e : state["events"].array)
    n += e["kind"].string == kind && (key == nullptr || e[key].number == value);
  return n;
}

// A file that cannot be opened reads as an empty string, so callers that care about a missing file
// check for it themselves.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Fits the settings whose key repeats the "global." prefix of the file name. The gold has a bare
// key and a base64 value, so the kill test reads it directly.
std::optional<std::string> stored(const fs::path& dir, const std::string& field, const char* section) {
  return IniDocument::parse(read_file(dir / ("global." + field + ".ini"))).get(section, "global." + field);
}

bool has(HeadlessHost& host, const char* type) {
  for (const Component* c : host.runtime().components())
    if (std::string(c->type_name()) == type) return true;
  return false;
}

// From a clock screen through the menu to one of its entries (0 chime, 2 vibration).
void open_entry(HeadlessHost& host, int entry) {
  run(host, "frames 3");
  // The tap is made only when the button is absent, because tapping the clock with the control bar
  // up would hide it.
  if (!has(host, "SettingsMenu")) run(host, "tap 640 300");
  run(host, "tap-on SettingsMenu");
  run(host, "tap-on MenuEntry " + std::to_string(entry));
  run(host, "frames 1");
}

// Back to the clock, and the alert mode button tapped until the mode is `mode`.
void back_with_mode(HeadlessHost& host, double mode) {
  run(host, "tap-on SettingsBackButton");
  run(host, "frames 2");
  // The mode is read again before each press, and three presses are the limit, so a button that
  // never reaches the mode ends in the assertion instead of an endless loop.
  for (int i = 0; i < 3 && run(host, "state")["fields"]["sound_timer_button"].number != mode; ++i) {
    // A tap on the clock face shows the control bar, or hides it when it is up.
    for (int tries = 0; tries < 3 && !has(host, "ModeButton"); ++tries) {
      run(host, "tap 640 300");
      run(host, "frames 2");
    }
    run(host, "tap-on ModeButton 0");
  }
  ASSERT_EQ(run(host, "state")["fields"]["sound_timer_button"].number, mode);
}

// Finds the check image by its position, with 12 hours to a row: hour 14 is row 1, column 2. Frame
// 1 is on and 0 is off; -1 means no such image was drawn there, which fails either expectation.
int toggle_frame(HeadlessHost& host, int hour) {
  for (const DrawCommand& c : host.canvas().display_list())
    if (c.image == host.images().get(art::kHourCheck) &&
        c.x == alerts_layout::kFirstHourX + alerts_layout::kHourPitch * (hour % 12) &&
        c.y == alerts_layout::kRowCardY[hour / 12] + alerts_layout::kRowToggleDy)
      return c.frame;
  return -1;
}

TEST(AlertsScenario, TheChimeAtTwoOClockFollowsWhatTimeRoomLastWrote) {
  // Hour 14 starts on, so one press turns it off and a second turns it on again: the chime is due
  // after 0 or 2 presses, not after 1.
  for (int presses : {0, 1, 2}) {
    SCOPED_TRACE(std::to_string(presses) + " presses on 14");
    TempDir data("chime" + std::to_string(presses));
    HeadlessHost host(options_for(data.path, "2026-05-04 13:59:30"));
    open_entry(host, 0);
    ASSERT_EQ(run(host, "state")["screen"].string, "time_room");
    EXPECT_EQ(toggle_frame(host, 14), 1);
    for (int i = 0; i < presses; ++i) run(host, "tap-on ChimeHourToggle 14");
    if (presses > 0) {
      EXPECT_EQ(stored(data.path, "time_on14", "time"), presses == 1 ? "0" : "1");
    }
    back_with_mode(host, 1);
    run(host, "state");
    // 2400 frames are 40 seconds, which takes 13:59:30 beyond 14:00:00 but nowhere near 15:00, so
    // at most one hour is struck.
    run(host, "frames 2400");  // past 14:00:00
    const Json state = run(host, "state");
    EXPECT_EQ(events_of(state, "sound", "id", 1), presses == 1 ? 0 : 1);
    EXPECT_EQ(events_of(state, "vibrate"), 0);
    if (presses == 1) {
      // A restart shows the hour off.
      HeadlessHost next(options_for(data.path, "2026-05-04 16:00:00"));
      open_entry(next, 0);
      EXPECT_EQ(toggle_frame(next, 14), 0);
      // Hour 13 was never pressed and still shows on, so the restart lost only the hour that was
      // switched off.
      EXPECT_EQ(toggle_frame(next, 13), 1);
    }
  }
}

TEST(AlertsScenario, TheVibrationAtThreeOClockPlaysTheAppliedEffectWhenItsHourIsOn) {
  for (int presses : {0, 1}) {
    SCOPED_TRACE(std::to_string(presses) + " presses on 15");
    TempDir data("vibrate" + std::to_string(presses));
    // Ten gold is what a paid effect needs to be picked; the single apply costs 1, hence the 9
    // expected at the end.
    std::ofstream(data.path / "global.rhfem.ini") << "[data]\nrhfem=\"" << base64_encode("10") << "\"\n";
    HeadlessHost host(options_for(data.path, "2026-05-04 14:59:20"));
    // Effect 7 for the hourly alert, for 1 gold.
    open_entry(host, 2);
    ASSERT_EQ(run(host, "state")["screen"].string, "vibrate_room");
    run(host, "tap-on EffectPickButton 9");  // the tenth entry: effect 7
    run(host, "tap-on ApplyHourlyButton");
    run(host, "tap-on OverlayCloseButton");
    EXPECT_EQ(stored(data.path, "vibrate_ontime", "vibrate"), "7");
    // The vibration schedule, through the chime screen's switch.
    run(host, "tap-on SettingsBackButton");
    open_entry(host, 0);
    run(host, "tap-on ScheduleSwitch");
    ASSERT_EQ(run(host, "state")["screen"].string, "time_vibrate_room");
    for (int i = 0; i < presses; ++i) run(host, "tap-on VibrateHourToggle 15");
    back_with_mode(host, 2);
    run(host, "state");
    run(host, "frames 3000");
    const Json state = run(host, "state");
    EXPECT_EQ(state["fields"]["rhfem"].number, 9);
    // Hour 15 starts on in the vibration schedule too, so here a single press silences it.
    EXPECT_EQ(events_of(state, "vibrate", "effect", 7), presses == 0 ? 1 : 0);
    EXPECT_EQ(events_of(state, "sound"), 0);
    EXPECT_EQ(state["fields"]["time_on15"].number, 1);  // the chime schedule is its own
  }
}

// A 2 is kept as it is and drawn as off, text that is no number falls back to the hour's default
// of 1, and effect 99, which is not in the catalogue, becomes 0. Effect 17 loads unchanged.
TEST(AlertsScenario, HandEditedFilesLoadSafely) {
  TempDir data("edited");
  std::ofstream(data.path / "global.time_on9.ini") << "[time]\nglobal.time_on9 = 2\n";
  std::ofstream(data.path / "global.time_on10.ini") << "[time]\nglobal.time_on10 = lots\n";
  std::ofstream(data.path / "global.vibrate_ontime.ini") << "[vibrate]\nglobal.vibrate_ontime = 99\n";
  std::ofstream(data.path / "global.vibrate_time.ini") << "[vibrate]\nglobal.vibrate_time = 17\n";
  HeadlessHost host(options_for(data.path, "2026-05-04 09:15:00"));
  open_entry(host, 0);
  const Json state = run(host, "state");
  EXPECT_EQ(state["fields"]["time_on9"].number, 2);
  EXPECT_EQ(state["fields"]["time_on10"].number, 1);
  EXPECT_EQ(state["fields"]["vibrate_ontime"].number, 0);
  EXPECT_EQ(state["fields"]["vibrate_time"].number, 17);
  EXPECT_EQ(toggle_frame(host, 9), 0);
  EXPECT_EQ(toggle_frame(host, 10), 1);
}

std::string driver_binary() {
  const char* dir = std::getenv("QV_BIN_DIR");
  return dir ? std::string(dir) + "/quorvane-headless" : std::string();
}

// The driver binary on a script, killed with SIGKILL after `replies` answers.
void run_and_kill(const fs::path& data, const fs::path& script, int replies) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  // The path is built before the fork, leaving the child only descriptor calls and the exec.
  const std::string bin = driver_binary();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(bin.c_str(), bin.c_str(), "--data", data.c_str(), "--time", "2026-05-04 09:15:00", "--script",
            script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // The parent has closed its write end, so fgets sees end of file if the child exits early. The
  // stream now owns the read end, and fclose closes it.
  FILE* in = ::fdopen(out[0], "r");
  char buf[1 << 16];
  // Each line read counts as one answer. The child may already be past that command when the
  // signal arrives, so the kill point is approximate. A child that has already exited stays
  // unreaped until waitpid, so its pid cannot have been reused.
  for (int i = 0; i < replies && std::fgets(buf, sizeof buf, in); ++i) {
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  std::fclose(in);
}

TEST(AlertsScenario, AKillAmidTogglesAndAppliesLeavesWholeValues) {
  ASSERT_FALSE(driver_binary().empty()) << "QV_BIN_DIR is set by CTest";
  // The script has 3 opening commands, 120 hour toggles and 4 commands to change screens, then
  // rounds of four. Answer 40 falls among the toggles; 173 and 311 fall among the applies.
  for (int replies : {40, 173, 311}) {
    SCOPED_TRACE(replies);
    TempDir data("kill" + std::to_string(replies));
    const fs::path settings = data.path / "settings";
    fs::create_directories(settings);
    std::ofstream(settings / "global.rhfem.ini") << "[data]\nrhfem=\"" << base64_encode("100000") << "\"\n";
    {
      std::ofstream script(data.path / "script.txt");
      script << "frames 3\ntap-on SettingsMenu\ntap-on MenuEntry 0\n";
      for (int i = 0; i < 60; ++i) script << "tap-on ChimeHourToggle 9\ntap-on ChimeHourToggle 20\n";
      script << "tap-on SettingsBackButton\nframes 3\ntap-on SettingsMenu\ntap-on MenuEntry 2\n";
      // Alternating between two effects makes each apply a real change that costs 1 gold; applying
      // the same effect again would be free.
      for (int i = 0; i < 200; ++i)
        script << "tap-on EffectPickButton " << (i % 2 == 0 ? 9 : 10) << "\ntap-on ApplyHourlyButton\n"
               << "tap-on ApplyTimerButton\ntap-on OverlayCloseButton\n";
    }
    run_and_kill(settings, data.path / "script.txt", replies);
    for (const char* field : {"time_on9", "time_on20"}) {
      const std::optional<std::string> v = stored(settings, field, "time");
      // No file is fine, as the kill may come before the first write. A file that exists must hold
      // a whole value: an unreadable one gives no value and matches neither string.
      if (fs::exists(settings / ("global." + std::string(field) + ".ini"))) {
        EXPECT_TRUE(v == "0" || v == "1") << field;
      }
    }
    for (const char* field : {"vibrate_ontime", "vibrate_time"}) {
      if (!fs::exists(settings / ("global." + std::string(field) + ".ini"))) continue;
      const std::optional<std::string> v = stored(settings, field, "vibrate");
      EXPECT_TRUE(v == "7" || v == "8") << field;
    }
    // This file existed before the driver started, so unlike the others it must still be there and
    // readable.
    const std::optional<std::string> gold = IniDocument::parse(read_file(settings / "global.rhfem.ini")).get("data", "rhfem");
    ASSERT_TRUE(gold);
    const double left = std::stod(base64_decode(*gold));
    EXPECT_LE(left, 100000);
    // All 200 rounds with two applies each would spend 400 and leave 99600, so the strict bound
    // also shows that the script was cut short.
    EXPECT_GT(left, 100000 - 400);
  }
}

}  // namespace
}  // namespace qv
