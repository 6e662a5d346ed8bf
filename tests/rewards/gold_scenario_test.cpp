// Gold end to end through the headless driver, the driver binary included: a first start,
// a stored balance and a video, and processes killed right after the review tap and in the
// middle of a run of balance writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/headless/host.h"
#include "art/art.h"
#include "art/image_ids.h"
#include "core/base64.h"
#include "core/ini.h"
#include "support/driver_process.h"
#include "support/json.h"
#include "support/scenario.h"

namespace qv {
namespace {

using qvtest::Json;
namespace fs = std::filesystem;

constexpr const char* kStartTime = "2026-05-04 09:15:00";

struct TempDir : qvtest::TempDir {
  explicit TempDir(const std::string& name) : qvtest::TempDir("gold_" + name) {}
};

HostOptions options_for(const fs::path& data) {
  CommandLine cl;
  EXPECT_EQ(parse_command_line({"--time", kStartTime, "--data", data.string()}, cl), "");
  cl.host.load_art = qvtest::load_built_art;
  return cl.host;
}

Json run(HeadlessHost& host, const std::string& command) {
  const std::string reply = host.execute(command);
  std::optional<Json> json = qvtest::parse_json(reply);
  EXPECT_TRUE(json && (*json)["ok"].boolean) << command << ": " << reply.substr(0, 300);
  return json ? *json : Json{};
}

double field(HeadlessHost& host, const char* name) { return run(host, "state")["fields"][name].number; }

int events_of(const Json& state, const char* kind) {
  int n = 0;
  for (const Json& e : state["events"].array) n += e["kind"].string == kind;
  return n;
}

void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The decoded balance text of the gold file.
std::string stored_gold(const fs::path& dir) {
  const std::optional<std::string> v = IniDocument::parse(read_file(dir / "global.rhfem.ini")).get("data", "rhfem");
  return v ? base64_decode(*v) : "(none)";
}

// The balance as the menu shows it: its figures in drawing order, read back from their frames.
std::string shown_balance(HeadlessHost& host) {
  std::string shown;
  for (const DrawCommand& c : host.canvas().display_list())
    if (c.kind == DrawCommand::Kind::Image && c.image != nullptr && c.image->name == "balance_digits")
      shown += "0123456789-"[c.frame];
  return shown;
}

// Ink of the balance in the wallet right of the coin: its bounding box in logical units.
struct Ink {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  int pixels = 0;
};
Ink balance_ink(HeadlessHost& host) {
  const Canvas& canvas = host.canvas();
  Ink ink;
  for (double y = 189.5; y < 260; y += 1) {
    for (double x = 372.5; x < 598; x += 1) {
      const Rgba p = canvas.pixel(x, y);
      if (p.r > 110 || p.g > 110 || p.b > 110) continue;
      ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
      ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
      ++ink.pixels;
    }
  }
  return ink;
}

// Opens the settings menu on a freshly started driver.
void open_menu(HeadlessHost& host) {
  run(host, "frames 3");
  run(host, "tap-on SettingsMenu");
}

TEST(GoldScenario, AFirstStartShowsNoGoldAndOffersTheReview) {
  TempDir data("first");
  HeadlessHost host(options_for(data.path));
  open_menu(host);
  EXPECT_EQ(field(host, "rhfem"), 0);
  EXPECT_EQ(field(host, "review_check"), 0);
  EXPECT_EQ(shown_balance(host), "0");
  bool offered = false;
  const Json state = run(host, "state");
  for (const Json& c : state["components"].array) offered |= c["type"].string == "ReviewLink";
  EXPECT_TRUE(offered);
}

// The figures sit in the wallet's middle, centred on x 480 right of the coin, bold; a
// balance too long for the wallet is drawn smaller instead of running out of it.
TEST(GoldScenario, TheBalanceSitsCentredInItsWalletWhateverItsLength) {
  for (const char* gold : {"3", "1234", "999999999"}) {
    SCOPED_TRACE(gold);
    TempDir data("wallet");
    write_file(data.path / "global.rhfem.ini", "[data]\nrhfem=\"" + base64_encode(gold) + "\"\n");
    HeadlessHost host(options_for(data.path));
    open_menu(host);
    run(host, "frames 1");
    EXPECT_EQ(shown_balance(host), gold);
    const Ink ink = balance_ink(host);
    ASSERT_GT(ink.pixels, 0);
    EXPECT_NEAR((ink.x0 + ink.x1) / 2, 480, 3);
    EXPECT_NEAR((ink.y0 + ink.y1) / 2, 224, 3);
    EXPECT_GT(ink.x0, 372.5);
    EXPECT_LT(ink.x1, 597.5);
    // A heavy face: the figures' ink fills a good part of their box.
    EXPECT_GT(ink.pixels, 0.3 * (ink.x1 - ink.x0 + 1) * (ink.y1 - ink.y0 + 1));
  }
}

TEST(GoldScenario, FifteenAndAWatchedVideoMakeSixteenOnDiskASkippedOneNothing) {
  TempDir data("video");
  write_file(data.path / "global.rhfem.ini", "[data]\nrhfem=\"" + base64_encode("15") + "\"\n");
  HeadlessHost host(options_for(data.path));
  open_menu(host);
  EXPECT_EQ(field(host, "rhfem"), 15);
  run(host, "reward skip");
  run(host, "tap-on GoldButton");
  EXPECT_EQ(field(host, "rhfem"), 15);
  run(host, "reward complete");
  run(host, "tap-on GoldButton");
  EXPECT_EQ(field(host, "rhfem"), 16);
  EXPECT_EQ(IniDocument::parse(read_file(data.path / "global.rhfem.ini")).get("data", "rhfem"), base64_encode("16"));
  // With the menu closed the gold button does nothing.
  run(host, "tap-on SettingsMenu");
  run(host, "reward complete");
  host.runtime().queue_pointer({PointerEvent::Kind::Press, 168, 224});
  run(host, "frames 1");
  const Json state = run(host, "state");
  EXPECT_EQ(state["fields"]["rhfem"].number, 16);
  EXPECT_EQ(events_of(state, "video_show"), 0);
}

using qvtest::driver_binary;

// The driver binary on a script; replies are read line by line, and it dies by SIGKILL.
qvtest::DriverProcess start_driver(const fs::path& data, const fs::path& script) {
  return qvtest::DriverProcess({"--data", data.string(), "--time", kStartTime, "--script", script.string()});
}

TEST(GoldScenario, AProcessKilledRightAfterTheReviewTapKeepsExactlyTenGold) {
  ASSERT_FALSE(driver_binary().empty()) << "QV_BIN_DIR is set by CTest";
  TempDir data("review_kill");
  const fs::path settings = data.path / "settings";
  fs::create_directories(settings);
  {
    std::ofstream script(data.path / "script.txt");
    script << "frames 3\ntap-on SettingsMenu\ntap-on ReviewLink\n";
    for (int i = 0; i < 5000; ++i) script << "frames 1\n";  // still running when it dies
  }
  qvtest::DriverProcess driver = start_driver(settings, data.path / "script.txt");
  ASSERT_TRUE(driver.started());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver.next_reply().has_value()) << i;  // the tap has been answered
  driver.kill_now();

  HeadlessHost next(options_for(settings));
  open_menu(next);
  EXPECT_EQ(field(next, "rhfem"), 10);
  EXPECT_EQ(field(next, "review_check"), 1);
  // Claimed for good: not drawn, and a tap on its place neither opens the store nor pays.
  for (const DrawCommand& c : next.canvas().display_list())
    EXPECT_NE(c.image, next.images().get(art::kReviewLink));
  run(next, "tap-on ReviewLink");
  run(next, "frames 40");
  const Json state = run(next, "state");
  EXPECT_EQ(state["fields"]["rhfem"].number, 10);
  EXPECT_EQ(events_of(state, "store"), 0);
}

TEST(GoldScenario, AProcessKilledAmidBalanceWritesLeavesAReadableBalance) {
  ASSERT_FALSE(driver_binary().empty()) << "QV_BIN_DIR is set by CTest";
  TempDir data("balance_kill");
  constexpr int kVideos = 20000;
  {
    std::ofstream script(data.path / "script.txt");
    script << "frames 3\ntap-on SettingsMenu\n";
    for (int i = 0; i < kVideos; ++i) script << "tap-on GoldButton\n";
  }
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const fs::path settings = data.path / ("settings" + std::to_string(round));
    fs::create_directories(settings);
    qvtest::DriverProcess driver = start_driver(settings, data.path / "script.txt");
    ASSERT_TRUE(driver.started());
    const int answered = 20 + 40 * round;
    for (int i = 0; i < 2 + answered; ++i) ASSERT_TRUE(driver.next_reply().has_value()) << i;
    driver.kill_now();
    // Old or new balance, never a damaged file: at least every video answered, at most all.
    const std::string text = stored_gold(settings);
    const std::optional<double> gold = parse_number(text);
    ASSERT_TRUE(gold.has_value()) << read_file(settings / "global.rhfem.ini");
    EXPECT_GE(*gold, answered);
    EXPECT_LE(*gold, kVideos);
    HeadlessHost next(options_for(settings));
    run(next, "frames 1");
    EXPECT_EQ(field(next, "rhfem"), *gold);
  }
}

}  // namespace
}  // namespace qv
