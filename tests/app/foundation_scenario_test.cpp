// The application core end to end, through the headless driver: the first start, settings
// written by hand or by the store, damaged settings, the language file, the exit question,
// the suspension record, and a driver process killed while it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/host.h"
#include "core/app.h"
#include "core/ini.h"
#include "screens/analog_face.h"
#include "screens/catalogue.h"
#include "support/driver_process.h"
#include "support/json.h"

namespace qv {
namespace {

using qvtest::Json;
namespace fs = std::filesystem;

constexpr const char* kStartTime = "2026-03-01 12:00:00";
// Day 59 of a common year, at noon (the driver's zone is UTC unless told otherwise).
constexpr double kStartSecond = 59 * 86400.0 + 12 * 3600;
constexpr double kStartYear = 2026;
const std::string kShippedLanguages = std::string(QV_SOURCE_DIR) + "/data/lang";
constexpr const char* kBuiltInQuestion = "Will you just quit now?";

class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : path_(fs::temp_directory_path() / ("qv_scenario_" + name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string str() const { return path_.string(); }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Options as the driver's command line sets them, on the scenarios' start time.
HostOptions driver_options(std::vector<std::string> args) {
  args.insert(args.begin(), {"--time", kStartTime});
  CommandLine cl;
  EXPECT_EQ(parse_command_line(args, cl), "");
  return cl.host;
}

Json run(HeadlessHost& host, const std::string& command) {
  const std::string reply = host.execute(command);
  std::optional<Json> json = qvtest::parse_json(reply);
  EXPECT_TRUE(json.has_value()) << command << " gave invalid JSON: " << reply.substr(0, 200);
  EXPECT_TRUE(json && (*json)["ok"].boolean) << command << ": " << reply.substr(0, 200);
  return json ? *json : Json{};
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> file_names(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  return names;
}

// The question texts asked since the last state dump.
std::vector<std::string> questions_asked(HeadlessHost& host) {
  std::vector<std::string> out;
  const Json state = run(host, "state");
  for (const Json& e : state["events"].array)
    if (e["kind"].string == "question") out.push_back(e["text"].string);
  return out;
}

// The question a shipped language file holds, read without the app's INI reader: the files
// are one "app_exit = "..."" line under "[lang]".
std::string shipped_question(const std::string& file) {
  std::ifstream in(kShippedLanguages + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("app_exit", 0) != 0) continue;
    const size_t open = line.find('"'), close = line.rfind('"');
    EXPECT_NE(open, close) << file << ": " << line;
    return line.substr(open + 1, close - open - 1);
  }
  ADD_FAILURE() << "no app_exit in " << file;
  return {};
}

// The suspension record on disk: {time, year}, or nothing when the file or a key is missing
// or not a number.
std::optional<std::pair<double, double>> record_in(const std::string& dir) {
  if (!fs::exists(fs::path(dir) / "luxtime.ini")) return std::nullopt;
  const IniDocument doc = IniDocument::parse(read_bytes(fs::path(dir) / "luxtime.ini"));
  const auto number = [&](const char* key) -> std::optional<double> {
    const std::optional<std::string> text = doc.get("lux", key);
    return text ? parse_number(*text) : std::nullopt;
  };
  const std::optional<double> time = number("time"), year = number("year");
  if (!time || !year) return std::nullopt;
  return std::make_pair(*time, *year);
}

std::vector<std::string> words_of(const char* list) {
  std::istringstream in(list);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// --- first start -------------------------------------------------------------------------

TEST(FoundationScenario, FirstStartGivesTheStartValuesAndWritesNothing) {
  TempDir data("first");
  const std::string data_dir = (data / "fresh").string();  // not even the folder exists yet
  HeadlessHost host(driver_options({"--data", data_dir, "--lang-dir", kShippedLanguages}));
  const Json state = run(host, "state");
  EXPECT_EQ(state["screen"].string, kFirstScreen);
  const Json& fields = state["fields"];

  struct StartValue {
    const char* names;
    double value;
  };
  // The values as start-up leaves them. Left out: what the clock sets in every update or
  // draw (jigum, chai, sound_ontime) and the phase of the hundredths accumulator s.
  const StartValue kStartValues[] = {
      {"new_ss imsi luxtime_backup", kStartSecond},
      {"luxyear_backup", kStartYear},
      {"jigum_ss homtam home_plus check_home_plus stop_jigum_ss stop_homtam stop_home_plus stop_check_home_plus "
       "timer_jigum_ss timer_homtam timer_home_plus timer_check_home_plus ltime loadtime",
       0},
      {"cF_hh cF_mm cF_ss cF_stop_hh cF_stop_mm cF_stop_ss cF_timer_hh cF_timer_mm cF_timer_ss count_hour24 "
       "number_hour24 ampm",
       0},
      {"stop_ss stop_s stop_buttona stop_countstart stop_A1 stop_B stop_C stop_lap abcde", 0},
      {"timer_ss timer_s timer_buttona timer_countstart timer_plus_hh timer_plus_mm timer_plus_ss timer_A1 timer_B "
       "timer_C gkgkgk hh_timer_save ss_timer_save",
       0},
      {"mm_timer_save", 521},
      {"sound_timer_button sori_a vibrate_ontime vibrate_time check_vibrate change_vibrate need_rhfem_a check_beep "
       "change_beep beep_ontime beep_time",
       0},
      {"stop_react stop_a timer_react timer_a button_react timewindow button_true_control", 1},
      {"button_B button_C button_D button_E button_F button_G button_H menu_creat time vibrate color beep "
       "switch_num color_switch_num ad_control",
       0},
      // The first screen's controller arms the control bar's idle hide as the screen opens.
      {"a", 0},
      {"test_number_color original_number_color", 2761503},
      {"test_flip_color original_flip_color original_bgc_color", 16777215},
      {"test_bgc_color color_a bgc_button_react original_red2 original_green2 original_blue2", 0},
      {"original_red original_green original_blue", 100},
      {"test_red test_green test_blue", 255},
      {"test_red2", 31},
      {"test_green2", 35},
      {"test_blue2", 42},
      {"rhfem review_check rhfem_sub button_false_control", 0},
  };
  std::vector<std::pair<std::string, double>> expected;
  for (const StartValue& row : kStartValues)
    for (const std::string& name : words_of(row.names)) expected.emplace_back(name, row.value);
  for (int h = 0; h <= 24; ++h) {
    expected.emplace_back("time_on" + std::to_string(h), h >= 8 ? 1 : 0);
    expected.emplace_back("vibrate_time_on" + std::to_string(h), h >= 8 ? 1 : 0);
  }
  for (int n = 1; n <= 100; ++n) {
    for (const char* book : {"stop_hr_lap", "stop_mm_lap", "stop_ss_lap", "stop_s_lap"})
      expected.emplace_back(book + std::to_string(n), 0);
  }
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    ASSERT_EQ(fields[name].type, Json::Type::Number);
    EXPECT_EQ(fields[name].number, value);
  }
  EXPECT_EQ(fields["app_exit"].string, shipped_question("English.ini"));
  EXPECT_EQ(fields["bannerId"].string, "");

  run(host, "frames 90");
  EXPECT_EQ(file_names(data_dir), std::vector<std::string>{});
}

// --- settings on disk --------------------------------------------------------------------

TEST(FoundationScenario, HandWrittenSettingsLoadAtTheNextStart) {
  TempDir data("hand");
  struct Row {
    const char* file;
    const char* text;
    const char* field;
    double value;
  };
  const Row rows[] = {
      {"global.time_on3.ini", "[time]\nglobal.time_on3=1\n", "time_on3", 1},
      {"global.vibrate_time_on9.ini", "[time]\r\nglobal.vibrate_time_on9 = 0\r\n", "vibrate_time_on9", 0},
      {"timer_save_mm.ini", "[time]\nglobal.mm_timer_save=300\n", "mm_timer_save", 300},
      {"timer_save_hh.ini", "[time]\nglobal.hh_timer_save=\"42.5\"", "hh_timer_save", 42.5},
      {"global.test_number_color.ini", "[color]\nglobal.test_number_color=16711680\n", "test_number_color", 16711680},
      {"global.test_bgc_color.ini", "; by hand\n[color]\nglobal.test_bgc_color=255\n", "test_bgc_color", 255},
      {"global.vibrate_ontime.ini", "[vibrate]\nglobal.vibrate_ontime=7\n", "vibrate_ontime", 7},
      // base64 of "35" and of "1", as the app stores the gold balance and the review flag
      {"global.rhfem.ini", "[data]\nrhfem=\"MzU=\"\n", "rhfem", 35},
      {"global.review_check.ini", "[data]\nreview=MQ==\n", "review_check", 1},
  };
  for (const Row& r : rows) write_bytes(data / r.file, r.text);

  HeadlessHost host(driver_options({"--data", data.str()}));
  const Json fields = run(host, "state")["fields"];
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    EXPECT_EQ(fields[r.field].number, r.value);
  }
  // Neighbours of the files written keep their defaults.
  EXPECT_EQ(fields["time_on4"].number, 0);
  EXPECT_EQ(fields["vibrate_time_on8"].number, 1);
  EXPECT_EQ(fields["test_flip_color"].number, 16777215);
}

TEST(FoundationScenario, TheStoreKeepsGoldAsBase64AndReadsItBack) {
  TempDir data("gold");
  {
    HeadlessHost host(driver_options({"--data", data.str()}));
    host.app().state.rhfem = 35;
    ASSERT_TRUE(host.app().settings.save(host.app().state, "rhfem"));
  }
  EXPECT_EQ(file_names(data.str()), std::vector<std::string>{"global.rhfem.ini"});
  const std::string text = read_bytes(data / "global.rhfem.ini");
  EXPECT_EQ(IniDocument::parse(text).get("data", "rhfem"), "MzU=") << text;

  HeadlessHost next(driver_options({"--data", data.str()}));
  EXPECT_EQ(run(next, "state")["fields"]["rhfem"].number, 35);
}

TEST(FoundationScenario, DamagedSettingsGiveTheirDefaultsAndTheRestStillLoads) {
  TempDir data("junk");
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += char((i * 131 + 7) & 0xFF);
  struct Row {
    const char* file;
    std::string text;
    const char* field;
    double value;  // the default, or the stored value of the good files
  };
  const Row rows[] = {
      {"global.time_on9.ini", binary, "time_on9", 1},
      {"global.time_on3.ini", std::string("[time]\nglobal.time_on3=1\n\0", 26), "time_on3", 0},
      {"global.test_bgc_color.ini", "[color]\nglobal.test_bgc_color=255\n" + std::string(5 << 20, ' '),
       "test_bgc_color", 0},
      {"timer_save_mm.ini", "[time]\nglobal.mm_timer_sa", "mm_timer_save", 521},
      {"global.vibrate_time_on4.ini", "[time]\nglobal.vibrate_time_on4=1e308\n", "vibrate_time_on4", 0},
      {"global.time_on12.ini", "[time]\nglobal.time_on12=nan\n", "time_on12", 1},
      {"global.time_on22.ini", "[time]\nglobal.time_on22=-inf\n", "time_on22", 1},
      {"global.test_number_color.ini", "[color]\nglobal.test_number_color=1e308\n", "test_number_color", 2761503},
      {"global.test_flip_color.ini", "[color]\nglobal.test_flip_color=nan\n", "test_flip_color", 16777215},
      {"global.vibrate_ontime.ini", "[vibrate]\nglobal.vibrate_ontime=12abc\n", "vibrate_ontime", 0},
      {"global.rhfem.ini", "[data]\nrhfem=\"MWUzMDg=\"\n", "rhfem", 0},  // base64 of "1e308"
      {"global.review_check.ini", "[data]\nreview=\"!!!!\"\n", "review_check", 0},
      // Good files among them still load.
      {"timer_save_ss.ini", "[time]\nglobal.ss_timer_save=1", "ss_timer_save", 1},
      {"global.vibrate_time.ini", "[vibrate]\nglobal.vibrate_time=4\n", "vibrate_time", 4},
      {"global.time_on5.ini", "[time]\nglobal.time_on5=1\n", "time_on5", 1},
  };
  for (const Row& r : rows) write_bytes(data / r.file, r.text);
  // A folder where a file should be.
  fs::create_directory(data / "global.vibrate_time_on20.ini");

  HeadlessHost host(driver_options({"--data", data.str()}));
  run(host, "frames 30");
  const Json fields = run(host, "state")["fields"];
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    EXPECT_EQ(fields[r.field].number, r.value);
  }
  EXPECT_EQ(fields["vibrate_time_on20"].number, 1);
  // The damaged files are left as they were: nothing is thrown away.
  EXPECT_EQ(read_bytes(data / "global.time_on9.ini"), binary);
  EXPECT_EQ(fs::file_size(data / "global.test_bgc_color.ini"), rows[2].text.size());
  EXPECT_EQ(questions_asked(host).size(), 0u);
  run(host, "key back");
  EXPECT_EQ(questions_asked(host).size(), 1u);
}

// --- language ----------------------------------------------------------------------------

TEST(FoundationScenario, EveryLanguageRowPicksItsFile) {
  // Where two shipped files hold the same text (English.ini and english.ini), the row also
  // runs on a copy in which each question names its own file, so that the files are told apart.
  TempDir named("named_lang");
  std::map<std::string, int> files_with_text;
  for (const auto& e : fs::directory_iterator(kShippedLanguages)) {
    const std::string file = e.path().filename().string();
    ++files_with_text[shipped_question(file)];
    write_bytes(named / file, "[lang]\napp_exit = \"" + file + "\"\n");
  }
  struct Row {
    const char* locale;
    const char* file;
  };
  const Row rows[] = {
      {"de_DE", "German.ini"},   {"bn_IN", "Bengali.ini"},  {"bn", "english.ini"},
      {"km_KH", "Khmer.ini"},    {"km", "english.ini"},     {"lo_LA", "Lao.ini"},
      {"mn_MN", "Mongolian.ini"}, {"zh_TW", "chinese_simplified.ini"}, {"zh_HK", "chinese_simplified.ini"},
      {"zh_MO", "chinese_simplified.ini"}, {"zh_CN", "chinese.ini"}, {"en_GB", "English.ini"},
      {"xx", "english.ini"},     {"fil", "Filipino.ini"},   {"nb_NO", "Norwegian Bokmal.ini"},
  };
  const auto asked = [](const char* locale, const std::string& lang_dir) {
    HeadlessHost host(driver_options({"--locale", locale, "--lang-dir", lang_dir}));
    run(host, "key back");
    return questions_asked(host);
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.locale);
    const std::string text = shipped_question(r.file);
    EXPECT_EQ(asked(r.locale, kShippedLanguages), std::vector<std::string>{text});
    if (files_with_text[text] > 1) {
      EXPECT_EQ(asked(r.locale, named.str()), std::vector<std::string>{r.file});
    }
  }
}

TEST(FoundationScenario, AMissingLanguageFileAsksInBuiltInEnglish) {
  TempDir empty("no_lang");
  TempDir english_only("english_only");
  write_bytes(english_only / "english.ini", "[lang]\napp_exit = \"english.ini\"\n");
  struct Row {
    const char* locale;
    std::string dir;
  };
  const Row rows[] = {{"en_US", empty.str()}, {"zh_TW", empty.str()}, {"de_DE", english_only.str()}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.locale) + " in " + r.dir);
    HeadlessHost host(driver_options({"--locale", r.locale, "--lang-dir", r.dir}));
    run(host, "key back");
    EXPECT_EQ(questions_asked(host), std::vector<std::string>{kBuiltInQuestion});
  }
}

// --- exit question and suspension record -------------------------------------------------

TEST(FoundationScenario, BackThenNoChangesNothing) {
  TempDir asked("no_asked"), quiet("no_quiet");
  HeadlessHost with_back(driver_options({"--data", asked.str()}));
  HeadlessHost without(driver_options({"--data", quiet.str()}));
  for (HeadlessHost* h : {&with_back, &without}) run(*h, "frames 40");
  run(with_back, "answer no");
  const Json reply = run(with_back, "key back");
  EXPECT_FALSE(reply.has("ended"));
  run(without, "frames 2");  // the two frames of the key press

  const Json a = run(with_back, "state"), b = run(without, "state");
  EXPECT_EQ(a["screen"].string, b["screen"].string);
  ASSERT_EQ(a["fields"].size(), b["fields"].size());
  for (size_t i = 0; i < a["fields"].size(); ++i) {
    const auto& [name, value] = a["fields"].object[i];
    SCOPED_TRACE(name);
    EXPECT_EQ(name, b["fields"].object[i].first);
    EXPECT_EQ(value.number, b["fields"].object[i].second.number);
    EXPECT_EQ(value.string, b["fields"].object[i].second.string);
  }
  EXPECT_FALSE(with_back.finished());
  EXPECT_EQ(run(with_back, "frames 10")["frame"].number, 52);
  EXPECT_FALSE(fs::exists(asked / "luxtime.ini"));
}

TEST(FoundationScenario, BackThenYesSavesTheMomentAndEnds) {
  TempDir data("yes");
  HeadlessHost host(driver_options({"--data", data.str()}));
  run(host, "frames 30");
  run(host, "wait 42");
  run(host, "answer yes");
  const Json reply = run(host, "key back");
  EXPECT_TRUE(reply["ended"].boolean);
  EXPECT_TRUE(host.finished());
  EXPECT_EQ(record_in(data.str()), std::make_pair(kStartSecond + 42, kStartYear));
  EXPECT_NE(host.execute("frames 1").find("\"ok\":false"), std::string::npos);
}

TEST(FoundationScenario, OnePressAsksOnceWhateverAnswersBack) {
  HeadlessHost host(driver_options({}));
  // The catalogue gives each screen one Back handler (its controller, or the analog face);
  // a second real one joins the clock controller here, as the settings menu will.
  host.runtime().create<AnalogHands>(0, 0, host.app());
  int handlers = 0;
  for (const Component* c : host.runtime().components())
    handlers += std::string(c->type_name()) == "ScreenController" || std::string(c->type_name()) == "AnalogHands";
  ASSERT_EQ(handlers, 2);

  run(host, "answer no");
  run(host, "key back");
  EXPECT_EQ(questions_asked(host).size(), 1u);
  run(host, "key back");  // no answer queued: No again
  EXPECT_EQ(questions_asked(host).size(), 1u);
  run(host, "answer yes");
  run(host, "answer yes");
  EXPECT_TRUE(run(host, "key back")["ended"].boolean);
  EXPECT_EQ(host.platform().system.answers.size(), 1u);  // the second Yes was never asked for
}

TEST(FoundationScenario, HomeRecordsAndTheNextClockScreenWarmsUp) {
  TempDir data("home");
  HeadlessHost host(driver_options({"--data", data.str()}));
  run(host, "frames 3");
  run(host, "key home");
  EXPECT_EQ(record_in(data.str()), std::make_pair(kStartSecond, kStartYear));
  run(host, "wait 100");

  host.runtime().goto_screen("room_sec");  // between frames the switch is immediate
  ASSERT_EQ(host.runtime().screen(), "room_sec");
  std::vector<double> ltime, loadtime;
  for (int i = 0; i < 8; ++i) {
    run(host, "frames 1");
    loadtime.push_back(host.app().state.loadtime);
    ltime.push_back(host.app().state.ltime);
  }
  ASSERT_NE(loadtime.back(), 0) << "the clock screen runs the warm-up";
  EXPECT_EQ(ltime, (std::vector<double>{0, 0, 0, 0, 0, 100, 100, 100}));
  EXPECT_EQ(host.app().state.luxtime_backup, kStartSecond);
}

// --- the driver binary -------------------------------------------------------------------

using qvtest::driver_binary;

TEST(FoundationScenario, TheDriverExitsCleanlyOnYes) {
  ASSERT_FALSE(driver_binary().empty()) << "QV_BIN_DIR is unset: run the tests through CTest";
  TempDir data("binary_yes");
  write_bytes(data / "script.txt", "frames 30\nwait 42\nanswer yes\nkey back\nstate\n");
  qvtest::DriverProcess driver({"--data", (data / "settings").string(), "--time", kStartTime, "--script",
                                (data / "script.txt").string()});
  ASSERT_TRUE(driver.started());
  std::vector<Json> replies;
  while (std::optional<Json> r = driver.next_reply()) replies.push_back(*r);
  EXPECT_EQ(driver.wait_exit(), 0);
  ASSERT_EQ(replies.size(), 4u);  // nothing runs once the app has ended
  EXPECT_TRUE(replies.back()["ended"].boolean);
  EXPECT_EQ(record_in((data / "settings").string()), std::make_pair(kStartSecond + 42, kStartYear));
}

TEST(FoundationScenario, AKilledDriverLeavesEveryFileWhole) {
  ASSERT_FALSE(driver_binary().empty()) << "QV_BIN_DIR is unset: run the tests through CTest";
  TempDir data("killed");
  const std::string settings = (data / "settings").string();
  fs::create_directories(settings);
  const std::map<std::string, std::string> kept = {
      {"global.time_on3.ini", "[time]\nglobal.time_on3=1\n"},
      {"global.rhfem.ini", "[data]\nrhfem=\"MzU=\"\n"},
      {"luxtime.ini", "[lux]\ntime=100\nyear=2026\n"},
  };
  for (const auto& [file, text] : kept) write_bytes(fs::path(settings) / file, text);
  // Every Home press rewrites the record with a moment one second later. Far more presses
  // than are read before the kill, so the driver is still writing when it dies.
  constexpr int kPresses = 20000;
  {
    std::ofstream script(data / "script.txt");
    for (int i = 0; i < kPresses; ++i) script << "wait 1\nkey home\n";
  }
  qvtest::DriverProcess driver({"--data", settings, "--time", kStartTime, "--script", (data / "script.txt").string()});
  ASSERT_TRUE(driver.started());
  constexpr int kReadBeforeKill = 60;  // replies, two per press
  for (int i = 0; i < kReadBeforeKill; ++i) ASSERT_TRUE(driver.next_reply().has_value()) << i;
  ASSERT_TRUE(driver.kill_now());

  // Whatever the moment of the kill: the record holds a moment some press wrote, no older
  // than the last press answered, and the other files are untouched.
  const auto record = record_in(settings);
  ASSERT_TRUE(record.has_value()) << read_bytes(fs::path(settings) / "luxtime.ini");
  const double seconds_in = record->first - kStartSecond;
  EXPECT_GE(seconds_in, kReadBeforeKill / 2);
  EXPECT_LE(seconds_in, kPresses + kPresses / 30.0);
  EXPECT_EQ(record->second, kStartYear);
  for (const std::string& name : file_names(settings)) {
    if (name.find(".tmp.") != std::string::npos) continue;  // an unfinished write the app never reads
    SCOPED_TRACE(name);
    if (name == "luxtime.ini") continue;
    ASSERT_TRUE(kept.count(name));
    EXPECT_EQ(read_bytes(fs::path(settings) / name), kept.at(name));
  }

  // The next start reads it all back.
  HeadlessHost next(driver_options({"--data", settings}));
  const Json fields = run(next, "state")["fields"];
  EXPECT_EQ(fields["time_on3"].number, 1);
  EXPECT_EQ(fields["rhfem"].number, 35);
  EXPECT_EQ(fields["luxtime_backup"].number, record->first);
}

}  // namespace
}  // namespace qv
