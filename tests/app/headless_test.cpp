/*
 * Drives the headless host in two ways: in process, by sending text commands to a HeadlessHost and
 * checking its JSON replies, and from outside, by running the quorvane-headless program through
 * the shell. The in-process tests that need input build a small screen of their own, whose
 * components write what happened to them, with frame numbers, into a shared Probe. Frames advance
 * only through commands or run_frames, so frame numbers and clock readings can be compared
 * exactly. Order matters within a test: queued keys wait for the next frame, queued answers are
 * used up in turn, and reading the state empties the event list.
 */
#include "app/headless/host.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/common/frame_pacer.h"
#include "app/common/json_writer.h"
#include "core/app.h"
#include "platform/civil.h"
#include "screens/catalogue.h"
#include "support/json.h"

namespace qv {
namespace {

using qvtest::Json;

// 2026-03-01 12:00:00 UTC.
constexpr int64_t kStartUs = (int64_t{20513} * 86400 + 12 * 3600) * 1000000;
// Checks the day count written into kStartUs at compile time, so a wrong literal or a broken
// days_from_civil stops the build and not a test.
static_assert(days_from_civil(2026, 3, 1) == 20513);

// Fixes the start time so that no expected value depends on the machine's clock. Tests that need
// more settings change a copy of the result.
HostOptions options() {
  HostOptions o;
  o.start_utc_us = kStartUs;
  o.lang_dir = "/nonexistent";
  return o;
}

// Sends one command and parses the reply. Invalid JSON is recorded as a failure without stopping
// the test, and the empty Json returned lets the caller's lookups carry on. A comment line gets an
// empty reply, so tests of that call execute directly.
Json run(HeadlessHost& host, const std::string& command) {
  const std::string reply = host.execute(command);
  std::optional<Json> json = qvtest::parse_json(reply);
  EXPECT_TRUE(json.has_value()) << command << " gave invalid JSON: " << reply;
  return json ? *json : Json{};
}

// Returns a path that does not exist yet: leftovers are removed, but the folder is not made. A
// caller that writes into it first has to create it. The process id keeps test processes running
// side by side out of each other's files.
std::filesystem::path scratch_dir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("qv_headless_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

// --- test components on a screen of their own -------------------------------------------

struct Probe {
  int presses = 0, releases = 0, app_ends = 0;
  std::vector<uint64_t> back_downs;      // frames in which Back went down
  std::vector<uint64_t> back_held_seen;  // frames whose update saw Back held
};

// Counts presses and releases in a touch area of 100 by 50 measured from its own position, so a
// Pad created at (200, 100) covers x 200 to 300 and y 100 to 150.
class Pad : public Component {
 public:
  Pad(Probe& probe, std::string role) : probe_(probe), role_(std::move(role)) {
    pointer_events = kPointerPress | kPointerRelease;
    set_touch_area({0, 0, 100, 50});
    depth = 3;
  }
  void on_press() override { ++probe_.presses; }
  void on_release() override { ++probe_.releases; }
  const char* type_name() const override { return "Pad"; }
  std::string role() const override { return role_; }

 private:
  // Held by reference, so the Probe has to outlive the component.
  Probe& probe_;
  std::string role_;
};

// Answers Back the way the app does: asks, and on Yes ends the app.
class Quitter : public Component {
 public:
  Quitter(Probe& probe, App& app) : probe_(probe), app_(app) {}
  // Records each frame in which Back is held, apart from the down event. Comparing the two lists
  // shows how long a key stayed down, not just that it was pressed.
  void on_update() override {
    if (runtime().key_held(Key::Back)) probe_.back_held_seen.push_back(runtime().frame());
  }
  void on_key_down(Key k) override {
    if (k != Key::Back) return;
    probe_.back_downs.push_back(runtime().frame());
    // The callback captures this, so the component must still exist when the answer arrives.
    app_.svc.system->ask_question("Quit?", [this](bool yes) {
      if (yes) app_.svc.system->end_app();
    });
  }
  void on_app_end() override { ++probe_.app_ends; }
  const char* type_name() const override { return "Quitter"; }

 private:
  Probe& probe_;
  App& app_;
};

// A fresh host and probe for each test. The probe is declared before the host, so it is destroyed
// after it and the components' references stay valid while the host shuts down.
struct HeadlessTest : ::testing::Test {
  Probe probe;
  HeadlessHost host{options()};
  std::vector<Pad*> pads;

  // Registers and enters the test screen without running a frame, so the first frame a test runs
  // is number 1. Creation order is relied on: the state test expects the pads at component indexes
  // 0 to 2 and the Quitter at 3.
  void open_test_screen() {
    host.runtime().register_screen("test_pad", [this](Runtime& rt) {
      // The builder would run again if the screen were entered again, so pointers from an earlier
      // build are dropped first.
      pads.clear();
      for (int i = 0; i < 3; ++i) pads.push_back(rt.create<Pad>(200.0 * i, 100, probe, "pad" + std::to_string(i)));
      rt.create<Quitter>(0, 0, probe, host.app());
    });
    host.runtime().goto_screen("test_pad");
  }
};

// --- time --------------------------------------------------------------------------------

TEST_F(HeadlessTest, FramesAndWaitMoveTheClockExactly) {
  // Seven frames at 60 per second last 116666.67 microseconds, rounded to 116667. After 60 frames
  // exactly one second must have passed, which rules out adding a rounded step each time: 60 steps
  // of 16667 would give 1000020.
  EXPECT_EQ(run(host, "frames 7")["frame"].number, 7);
  EXPECT_EQ(host.wall_us(), kStartUs + 116667);
  run(host, "frames 53");
  const Json state = run(host, "state");
  EXPECT_EQ(state["frame"].number, 60);
  EXPECT_EQ(state["wall_ms"].number, double(kStartUs / 1000 + 1000));
  EXPECT_EQ(host.platform().calendar.elapsed_ms(), 1000);

  // A wait moves wall and elapsed time with no frames; frames then go on from there.
  EXPECT_EQ(run(host, "wait 2.5")["frame"].number, 60);
  // One second of frames plus the wait of 2.5 gives 3.5 seconds. The three frames after it add
  // 50000 microseconds, counted from the end of the wait.
  EXPECT_EQ(host.wall_us(), kStartUs + 3500000);
  EXPECT_EQ(host.platform().calendar.elapsed_ms(), 3500);
  run(host, "frames 3");
  EXPECT_EQ(host.wall_us(), kStartUs + 3550000);
}

TEST(HeadlessJitter, ReadingsAreLateWithinTheBoundAndRepeatBySeed) {
  HostOptions o = options();
  o.jitter_ms = 5;
  o.seed = 42;
  // Both hosts get the same options and are stepped and read in the same order, so equal seeds
  // must give equal lateness at every step.
  HeadlessHost a(o), b(o);
  bool any_late = false;
  for (int i = 0; i < 50; ++i) {
    a.run_frames(1);
    b.run_frames(1);
    const int64_t late = a.platform().calendar.reading_us() - a.wall_us();
    EXPECT_GE(late, 0);
    EXPECT_LE(late, 5000);
    EXPECT_EQ(late, b.platform().calendar.reading_us() - b.wall_us());
    any_late = any_late || late > 0;
  }
  // Zero lateness is within the bounds, so without this check a host that ignored jitter_ms would
  // pass the loop.
  EXPECT_TRUE(any_late);
  // The true clock itself is not moved by the lateness.
  EXPECT_EQ(a.wall_us(), kStartUs + frame_offset_us(50, 60));
}

TEST(HeadlessTime, ParsesLocalTimesAndRejectsBadOnes) {
  const TimeZone utc;
  struct Row { const char* text; int64_t us; };  // us < 0: rejected
  // The fraction is read as a decimal part, not a count: ".5" means 500000 microseconds. Six
  // digits are the limit, and seven are refused rather than cut. 2026 is no leap year, so 29
  // February is refused too.
  const Row rows[] = {
      {"2026-03-01 12:00:00+00:00", kStartUs},
      {"2026-03-01 12:00:00.250Z", kStartUs + 250000},
      {"2026-03-01T12:00:00.5+00:00", kStartUs + 500000},
      {"2026-03-01 12:00:00.123456+00:00", kStartUs + 123456},
      {"2026-03-01 12:00:00.1234567+00:00", -1},
      {"2026-02-29 12:00:00", -1},
      {"2026-13-01 00:00:00", -1},
      {"2026-03-01 24:00:00", -1},
      {"2026-03-01 12:00", -1},
      {"2026-03-01 12:00:00.", -1},
      {"2026-03-01 12:00:00+5", -1},
      {"2026-03-01 12:00:00+05:00", -1},  // UTC never reads +05:00
      {"soon", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    std::string error;
    const std::optional<int64_t> us = parse_local_time(r.text, utc, &error);
    if (r.us < 0) {
      EXPECT_FALSE(us.has_value());
      EXPECT_FALSE(error.empty());
    } else {
      // Stops the test here on failure, because reading an empty optional below would be
      // undefined.
      ASSERT_TRUE(us.has_value()) << error;
      EXPECT_EQ(*us, r.us);
    }
  }
}

TEST(HeadlessTime, OffsetPicksTheRepeatedHourInNewYork) {
  // 2026-11-01 01:30 happens twice in New York: at 05:30 UTC (EDT) and at 06:30 UTC (EST).
  const int64_t first_ms = (days_from_civil(2026, 11, 1) * 86400 + 5 * 3600 + 30 * 60) * 1000;
  struct Row { const char* time; int64_t utc_ms; };
  // With no offset the earlier 01:30 is chosen. The offset -05:00 selects the later one, 3600000
  // ms on, and the fraction adds its 750 ms.
  const Row rows[] = {
      {"2026-11-01 01:30:00", first_ms},
      {"2026-11-01 01:30:00-04:00", first_ms},
      {"2026-11-01 01:30:00.750-05:00", first_ms + 3600000 + 750},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.time);
    CommandLine cl;
    // An empty string means success; otherwise the returned text is the error message.
    ASSERT_EQ(parse_command_line({"--tz", "America/New_York", "--time", r.time}, cl), "");
    HeadlessHost host(cl.host);
    const Json state = run(host, "state");
    EXPECT_EQ(state["wall_ms"].number, double(r.utc_ms));
    // All rows show the same local time once the fraction is cut off, so only wall_ms tells the
    // two hours apart.
    EXPECT_EQ(state["wall"].string.substr(0, 19), "2026-11-01 01:30:00");
  }
  CommandLine cl;
  EXPECT_NE(parse_command_line({"--tz", "America/New_York", "--time", "2026-11-01 01:30:00+02:00"}, cl), "");
  EXPECT_NE(parse_command_line({"--tz", "Mars/Olympus_Mons"}, cl).find("time zone"), std::string::npos);
}

// --- command line ------------------------------------------------------------------------

TEST(HeadlessCommandLine, ReadsOptionsAndRejectsBadOnes) {
  CommandLine cl;
  ASSERT_EQ(parse_command_line({"--data", "/tmp/x", "--fps=30", "--os", "ios", "--seed", "7", "--jitter", "2.5",
                                "--locale", "bn_IN", "--lang-dir", "/l", "--script", "s.txt"},
                               cl),
            "");
  EXPECT_EQ(cl.host.data_dir, "/tmp/x");
  EXPECT_EQ(cl.host.fps, 30);
  EXPECT_EQ(cl.host.os, OsType::Ios);
  EXPECT_EQ(cl.host.seed, 7u);
  EXPECT_EQ(cl.host.jitter_ms, 2.5);
  EXPECT_EQ(cl.host.language, "bn_IN");
  // The region comes from the part of the locale after the underscore, in lower case, while
  // language keeps the whole "bn_IN".
  EXPECT_EQ(cl.host.region, "in");
  EXPECT_EQ(cl.host.lang_dir, "/l");
  EXPECT_EQ(cl.script, "s.txt");

  // Covers values out of range, unknown names and an option with no value. The hexadecimal and
  // "inf" rows matter because strtod accepts both, so a parser built on it needs its own check.
  const std::vector<std::vector<std::string>> bad = {
      {"--fps", "0"},   {"--fps", "fast"}, {"--os", "palm"},    {"--locale", "e"}, {"--locale", "en_"},
      {"--seed", "-1"}, {"--jitter", "-2"}, {"--bogus"},        {"--data"},        {"--time", "noon"},
      {"--fps", "0x10"}, {"--jitter", "0x1"}, {"--seed", "0x10"}, {"--fps", "inf"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    CommandLine c;
    EXPECT_NE(parse_command_line(args, c), "");
  }
}

// --- protocol ----------------------------------------------------------------------------

TEST_F(HeadlessTest, BadCommandsAnswerFalseAndChangeNothing) {
  open_test_screen();
  run(host, "state");  // takes the start-up events
  // Kept as raw text, so the later comparison covers every field of the state. Had the events not
  // been taken first, the two replies would differ for that reason alone.
  const std::string before = host.execute("state");
  // Some rows sit just past a limit: the screen has pads 0 to 2, so "tap-on Pad 3" finds none.
  // "wait 1e300" is a valid finite number but far too long for a clock counted in 64-bit
  // microseconds.
  const char* bad[] = {"frames -1", "frames x",   "frames",        "tap 1",         "press 1 nan",
                       "key jump",  "key back sideways", "answer maybe", "reward maybe", "network sideways",
                       "wait -1",   "wait 1e300", "tap-on Nope",   "tap-on Pad 3",  "state now",
                       "fly 1 2",   "wait 0x10",  "frames 0x10",   "tap 0x10 5",    "press 1 inf",
                       "move 1,5 2"};
  for (const char* command : bad) {
    SCOPED_TRACE(command);
    const Json reply = run(host, command);
    EXPECT_FALSE(reply["ok"].boolean);
    EXPECT_FALSE(reply["error"].string.empty());
  }
  EXPECT_EQ(host.execute("state"), before);
  EXPECT_TRUE(host.platform().system.answers.empty());
  EXPECT_TRUE(host.platform().rewarded.outcomes.empty());
  EXPECT_EQ(host.execute("  # a comment"), "");
  // One reply per line, blank ones too, so a client that waits for each never hangs.
  for (const char* blank : {"", "  ", "\t \r"}) EXPECT_EQ(host.execute(blank), R"({"ok":true})");
  // Input waits for a frame before it reaches a component, so one has to run before the counters
  // can show that no bad command queued a touch.
  host.run_frames(1);
  EXPECT_EQ(probe.presses + probe.releases, 0);
}

TEST_F(HeadlessTest, TapOnTapsTheCentreOfTheNthComponent) {
  open_test_screen();
  // The index counts from 0, so this is the pad at x 200. Its centre is 200 + 100 / 2 = 250 and
  // 100 + 50 / 2 = 125. A tap uses two frames, one for the press and one for the release.
  const Json reply = run(host, "tap-on Pad 1");
  ASSERT_TRUE(reply["ok"].boolean) << reply["error"].string;
  EXPECT_EQ(reply["x"].number, 250);
  EXPECT_EQ(reply["y"].number, 125);
  EXPECT_EQ(reply["frame"].number, 2);
  EXPECT_EQ(probe.presses, 1);
  EXPECT_EQ(probe.releases, 1);
  // The point (5, 105) lies in pad 0, which covers x 0 to 100 and y 100 to 150.
  EXPECT_EQ(run(host, "tap 5 105")["frame"].number, 4);
  EXPECT_EQ(probe.presses, 2);
}

TEST_F(HeadlessTest, KeyWithoutDirectionIsDownForOneFrameThenUp) {
  open_test_screen();
  EXPECT_EQ(run(host, "key back")["frame"].number, 2);
  EXPECT_EQ(probe.back_downs, std::vector<uint64_t>{1});
  EXPECT_EQ(probe.back_held_seen, std::vector<uint64_t>{1});

  // With a direction the key is only queued and no frame runs. The press lands in frame 3, Back is
  // still held in frame 4, and the release arrives in frame 5, which is therefore missing from
  // back_held_seen.
  run(host, "key back down");
  EXPECT_EQ(probe.back_downs.size(), 1u);  // queued for the next frame only
  run(host, "frames 2");
  run(host, "key back up");
  run(host, "frames 2");
  EXPECT_EQ(probe.back_downs, (std::vector<uint64_t>{1, 3}));
  EXPECT_EQ(probe.back_held_seen, (std::vector<uint64_t>{1, 3, 4}));
}

TEST_F(HeadlessTest, AnswerDecidesTheQuestionAndTheAppCanEndItself) {
  open_test_screen();
  // No answer queued: the question is answered No and the app goes on.
  Json reply = run(host, "key back");
  EXPECT_FALSE(reply.has("ended"));
  // Answers are taken in the order queued. The first key used frames 1 and 2, the one that takes
  // the No uses 3 and 4, and the one that takes the Yes ends the app in frame 5.
  run(host, "answer no");
  run(host, "answer yes");
  EXPECT_FALSE(run(host, "key back").has("ended"));  // takes the queued No

  reply = run(host, "key back");  // takes the Yes
  EXPECT_TRUE(reply["ok"].boolean);
  EXPECT_TRUE(reply["ended"].boolean);
  EXPECT_EQ(reply["frame"].number, 5);  // the app ended in the down frame; no up frame ran
  EXPECT_TRUE(host.finished());
  EXPECT_EQ(probe.app_ends, 1);
  EXPECT_FALSE(run(host, "frames 1")["ok"].boolean);
  // Finishing a host whose app has already ended must not send on_app_end a second time.
  host.finish();
  EXPECT_EQ(probe.app_ends, 1);
}

TEST_F(HeadlessTest, QuitEndsTheAppLikeThePlatform) {
  open_test_screen();
  const Json reply = run(host, "quit");
  EXPECT_TRUE(reply["ok"].boolean);
  // The "ended" field marks an app that ended itself while a command ran. An ordinary quit leaves
  // it out, though the host is finished either way.
  EXPECT_FALSE(reply.has("ended"));
  EXPECT_TRUE(host.finished());
  EXPECT_EQ(probe.app_ends, 1);
}

TEST_F(HeadlessTest, StateHasFieldsComponentsAndEventsOnce) {
  Json state = run(host, "state");
  EXPECT_EQ(state["screen"].string, kFirstScreen);
  // The length of a date, a space and a time with milliseconds, such as "2026-03-01 12:00:00.000":
  // 10 + 1 + 8 + 4 = 23.
  EXPECT_EQ(state["wall"].string.size(), 23u);
  const Json& fields = state["fields"];
  for (const char* name : {"new_ss", "rhfem", "time_on8", "vibrate_time_on24", "stop_ss_lap42"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fields[name].type, Json::Type::Number);
  }
  EXPECT_EQ(fields["app_exit"].type, Json::Type::String);
  EXPECT_EQ(fields["bannerId"].type, Json::Type::String);
  bool startup_found = false;
  for (const Json& c : state["components"].array) startup_found = startup_found || c["type"].string == "AppStartup";
  EXPECT_TRUE(startup_found);

  open_test_screen();
  host.platform().sound.play(1);
  host.platform().vibration.play(7);
  host.platform().vibration.stop();
  // The quotes and the line break must survive being escaped in the reply and parsed back.
  host.app().svc.system->ask_question("Leave \"now\"?\n", [](bool) {});
  host.app().svc.system->open_store_link("market://details?id=x");
  state = run(host, "state");
  const Json& events = state["events"];
  // Has to stop the test on failure: the size is unsigned, and subtracting 5 from a smaller one
  // would wrap to a huge index.
  ASSERT_GE(events.size(), 5u);
  // Counts from the end because opening the screens may have left earlier events. From here e[0]
  // to e[4] are the five calls above, in order.
  const Json* e = &events.array[events.size() - 5];
  EXPECT_EQ(e[0]["kind"].string, "sound");
  EXPECT_EQ(e[0]["id"].number, 1);
  EXPECT_EQ(e[1]["kind"].string, "vibrate");
  EXPECT_EQ(e[1]["effect"].number, 7);
  EXPECT_EQ(e[2]["kind"].string, "vibrate_stop");
  EXPECT_EQ(e[3]["kind"].string, "question");
  EXPECT_EQ(e[3]["text"].string, "Leave \"now\"?\n");
  EXPECT_EQ(e[4]["url"].string, "market://details?id=x");

  const Json& pad = state["components"][1];
  EXPECT_EQ(pad["type"].string, "Pad");
  EXPECT_EQ(pad["role"].string, "pad1");
  EXPECT_EQ(pad["x"].number, 200);
  EXPECT_EQ(pad["left"].number, 200);
  EXPECT_EQ(pad["top"].number, 100);
  EXPECT_EQ(pad["w"].number, 100);
  EXPECT_EQ(pad["h"].number, 50);
  EXPECT_EQ(pad["depth"].number, 3);
  EXPECT_EQ(pad["image"].number, -1);
  EXPECT_EQ(pad["frame"].number, 0);
  EXPECT_FALSE(state["components"][3].has("role"));  // the Quitter has none

  // Reading the state hands over its events, so a second read with nothing in between finds none.
  EXPECT_EQ(run(host, "state")["events"].size(), 0u);
}

TEST(HeadlessFiles, DataDirHoldsSettingsAndScreenshots) {
  const auto dir = scratch_dir("files");
  HostOptions o = options();
  o.data_dir = dir.string();
  HeadlessHost host(o);
  ASSERT_TRUE(host.app().svc.files->write_atomic("probe.ini", "[a]\nb=1\n"));
  EXPECT_TRUE(std::filesystem::exists(dir / "probe.ini"));

  host.run_frames(1);
  // Everything after the command word is the path, spaces included, and a relative path is
  // resolved against the data folder.
  const Json reply = run(host, "screenshot shot one.png");
  // Either outcome is accepted, as taking the picture may fail on the machine running the test. A
  // failure must still name the full path.
  if (reply["ok"].boolean) {
    EXPECT_EQ(reply["path"].string, (dir / "shot one.png").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "shot one.png"));
  } else {
    EXPECT_NE(reply["error"].string.find((dir / "shot one.png").string()), std::string::npos);
  }
  // A missing folder is an error, never made.
  for (const std::string& target : {std::string("new/deeper/x.png"), (dir / "other/x.png").string()}) {
    SCOPED_TRACE(target);
    const Json missing = run(host, "screenshot " + target);
    EXPECT_FALSE(missing["ok"].boolean);
    EXPECT_NE(missing["error"].string.find("no folder"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "new"));
  EXPECT_FALSE(std::filesystem::exists(dir / "other"));
  std::filesystem::remove_all(dir);
}

// --- the binary --------------------------------------------------------------------------

TEST(HeadlessBinary, RunsAScriptWithOneReplyPerCommand) {
  const char* bin_dir = std::getenv("QV_BIN_DIR");
  ASSERT_NE(bin_dir, nullptr) << "QV_BIN_DIR is unset: run the tests through CTest";
  const std::string bin = std::string(bin_dir) + "/quorvane-headless";
  const auto dir = scratch_dir("binary");
  std::filesystem::create_directories(dir);
  const auto script = dir / "script.txt";
  // Ten of these eleven lines would get a reply, as only the comment is silent, and quit stops the
  // run before the last one. That leaves nine; index 4 is "what", the one unknown command.
  std::ofstream(script) << "# a scenario\n\nframes 30\nstate\n  \nwhat\nkey back\nwait 0.5\nanswer no\nquit\nframes 1\n";

  const std::string cmd = "'" + bin + "' --data '" + (dir / "data").string() +
                          "' --time '2026-03-01 12:00:00' --script '" + script.string() + "' 2>/dev/null";
  FILE* out = ::popen(cmd.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::vector<Json> replies;
  char buf[1 << 16];
  std::string line;
  while (std::fgets(buf, sizeof buf, out)) {
    line += buf;
    // A reply longer than the buffer arrives in pieces, which are joined until the line break is
    // seen.
    if (line.back() != '\n') continue;
    std::optional<Json> json = qvtest::parse_json(line);
    EXPECT_TRUE(json.has_value()) << line.substr(0, 200);
    if (json) replies.push_back(*json);
    line.clear();
  }
  // pclose returns a wait status, not an exit code, so a normal exit is confirmed before the code
  // is extracted.
  const int status = ::pclose(out);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(replies.size(), 9u);  // the comment has none; the command after quit never runs
  const bool expected_ok[] = {true, true, true, true, false, true, true, true, true};
  for (size_t i = 0; i < replies.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(replies[i]["ok"].boolean, expected_ok[i]);
  }
  EXPECT_EQ(replies[2]["frame"].number, 30);
  EXPECT_EQ(replies[2]["screen"].string, kFirstScreen);

  // Standard input comes from /dev/null, so a driver that accepted the bad option would reach the
  // end of input instead of waiting on a terminal.
  const int bad = std::system(("'" + bin + "' --fps -3 </dev/null >/dev/null 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(bad));
  EXPECT_EQ(WEXITSTATUS(bad), 2);
  std::filesystem::remove_all(dir);
}

struct Outcome {
  // Stays -1 when the driver could not be run, and is set to -1 when it did not exit normally.
  int status = -1;
  std::string out, err;
};

// Runs the driver with `args` (already quoted for the shell) and `input` on stdin.
Outcome run_driver(const std::filesystem::path& dir, const std::string& args, const std::string& input) {
  Outcome o;
  const char* bin_dir = std::getenv("QV_BIN_DIR");
  if (bin_dir == nullptr) {
    ADD_FAILURE() << "QV_BIN_DIR is set by CTest";
    return o;
  }
  // The temporary stream is closed at the end of this statement, so the input is complete on disk
  // before the shell opens it. The folder must already exist.
  std::ofstream(dir / "in.txt") << input;
  const std::string cmd = "'" + std::string(bin_dir) + "/quorvane-headless' " + args + " <'" +
                          (dir / "in.txt").string() + "' >'" + (dir / "out.txt").string() + "' 2>'" +
                          (dir / "err.txt").string() + "'";
  const int status = std::system(cmd.c_str());
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // A file that cannot be opened reads as an empty string.
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  o.out = slurp(dir / "out.txt");
  o.err = slurp(dir / "err.txt");
  return o;
}

TEST(HeadlessBinary, ScriptThatIsAFolderIsRefused) {
  const auto dir = scratch_dir("script_dir");
  std::filesystem::create_directories(dir);
  // On Linux a folder can be opened for reading and fails only when read, so a successful open
  // does not prove that the script is usable.
  const Outcome o = run_driver(dir, "--script '" + dir.string() + "'", "");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("cannot read script " + dir.string()), std::string::npos) << o.err;
  std::filesystem::remove_all(dir);
}

// The app shows nothing when its settings cannot be saved, but the driver says so on
// standard error, once for each file however often it fails.
TEST(HeadlessBinary, FailedSaveIsLoggedOncePerFile) {
  const auto dir = scratch_dir("save_fails");
  std::filesystem::create_directories(dir);
  // An ordinary file stands where the data folder should be, so any path below it fails with
  // ENOTDIR, even for a user who may write anywhere.
  std::ofstream(dir / "not_a_folder") << "x";
  const Outcome o = run_driver(dir, "--data '" + (dir / "not_a_folder").string() + "' --time '2026-03-01 12:00:00'",
                               "frames 2\nkey home\nkey home\nquit\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 4);
  const std::string line = "quorvane-headless: cannot save " + (dir / "not_a_folder" / "luxtime.ini").string() +
                           ": " + std::strerror(ENOTDIR) + "\n";
  // Compares the whole of standard error, so a repeated message or any other output fails the test
  // too.
  EXPECT_EQ(o.err, line);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv
