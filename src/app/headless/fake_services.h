// Headless backend: in-memory or file-backed service implementations that record every
// request the app makes. The headless driver and the tests both use them.
//
// Implements: calendar (fake wall clock in a real IANA zone, with optional per-frame
// lateness), file store (memory), sound, vibration, banner, interstitial, rewarded video,
// system services. Lacks: real audio, real dialogs, real adverts (answers are scripted).
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "app/common/timezone.h"
#include "runtime/picture_writer.h"

namespace qv {

// One request the app made of a service, for the state dump ("kind" plus fields).
struct ServiceCall {
  std::string kind;
  std::map<std::string, std::string> text;  // string-valued fields
  std::map<std::string, double> number;     // number-valued fields
};

class EventLog {
 public:
  void add(ServiceCall call) { calls_.push_back(std::move(call)); }
  void add(const std::string& kind) { calls_.push_back({kind, {}, {}}); }
  // Everything since the last take.
  std::vector<ServiceCall> take() { auto out = std::move(calls_); calls_.clear(); return out; }
  const std::vector<ServiceCall>& peek() const { return calls_; }
  int count(const std::string& kind) const {
    int n = 0;
    for (const auto& c : calls_) n += c.kind == kind;
    return n;
  }

 private:
  std::vector<ServiceCall> calls_;
};

// A wall clock that moves only when told. Time is kept as UTC microseconds so that frame
// steps of 1/F never drift; the local reading comes from a real time zone.
class FakeCalendar : public Calendar {
 public:
  explicit FakeCalendar(TimeZone zone = TimeZone(), int64_t utc_us = 0) : zone_(std::move(zone)), utc_us_(utc_us) {}
  LocalTime now() const override { return zone_.local_from_utc_ms(reading_us() / 1000); }
  int64_t elapsed_ms() const override { return (elapsed_us_ + late_us_) / 1000; }
  LocalTime later(const LocalTime& reading, int64_t ms) const override {
    return zone_.local_from_utc_ms(utc_ms_of(reading) + ms);
  }

  void advance_us(int64_t us) { utc_us_ += us; elapsed_us_ += us; }
  // The user (or the network) sets the wall clock: local readings jump, elapsed does not.
  void set_utc_us(int64_t us) { utc_us_ = us; }
  // This frame's reading is late by `us` (a busy phone reads the clock late).
  void set_lateness_us(int64_t us) { late_us_ = us; }
  void set_zone(TimeZone zone) { zone_ = std::move(zone); }

  int64_t utc_us() const { return utc_us_; }
  int64_t reading_us() const { return utc_us_ + late_us_; }
  const TimeZone& zone() const { return zone_; }

 private:
  TimeZone zone_;
  int64_t utc_us_ = 0;
  int64_t elapsed_us_ = 0;
  int64_t late_us_ = 0;
};

class MemoryFileStore : public FileStore {
 public:
  std::optional<std::string> read(const std::string& name) const override {
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }
  bool write_atomic(const std::string& name, const std::string& content) override {
    if (fail_writes) return false;
    files_[name] = content;
    ++writes;
    return true;
  }
  bool exists(const std::string& name) const override { return files_.count(name) != 0; }
  std::map<std::string, std::string>& files() { return files_; }
  bool fail_writes = false;
  int writes = 0;

 private:
  std::map<std::string, std::string> files_;
};

class FakeSound : public SoundPlayer {
 public:
  explicit FakeSound(EventLog& log) : log_(log) {}
  void play(int id) override { log_.add({"sound", {}, {{"id", double(id)}}}); }

 private:
  EventLog& log_;
};

class FakeVibration : public VibrationPlayer {
 public:
  explicit FakeVibration(EventLog& log) : log_(log) {}
  void play(int effect) override { log_.add({"vibrate", {}, {{"effect", double(effect)}}}); }
  void stop() override { log_.add("vibrate_stop"); }

 private:
  EventLog& log_;
};

class FakeBanner : public BannerService {
 public:
  explicit FakeBanner(EventLog& log) : log_(log) {}
  void init(const std::string& id) override {
    log_.add({"banner_init", {{"unit", id}}, {}});
    if (display) display->init(id);
  }
  void add(const std::string& id, int size) override {
    shown = true;
    log_.add({"banner_add", {{"unit", id}}, {{"size", double(size)}}});
    if (display) display->add(id, size);
  }
  double width() const override { return 320; }
  double height() const override { return 50; }
  void move(double x, double y) override {
    this->x = x;
    this->y = y;
    log_.add({"banner_move", {}, {{"x", x}, {"y", y}}});
    if (display) display->move(x, y);
  }
  void remove() override {
    shown = false;
    log_.add("banner_remove");
    if (display) display->remove();
  }
  double display_width() const override { return 1280; }
  double display_height() const override { return 720; }
  bool shown = false;
  double x = 0, y = 0;
  // Where the banner is also shown (the headless driver's house banner), if anywhere.
  BannerService* display = nullptr;

 private:
  EventLog& log_;
};

class FakeInterstitial : public InterstitialService {
 public:
  explicit FakeInterstitial(EventLog& log) : log_(log) {}
  void init(const std::string& id) override { log_.add({"interstitial_init", {{"unit", id}}, {}}); }
  void load() override { loaded = true; log_.add("interstitial_load"); }
  // "Ready" once loaded, as the advertising SDK reports it; a script may say it never is.
  std::string status() const override { return loaded && becomes_ready ? "Ready" : "Loading"; }
  void show() override { loaded = false; log_.add("interstitial_show"); }
  bool loaded = false;
  bool becomes_ready = true;

 private:
  EventLog& log_;
};

// Reports the scripted outcome ("complete", "skip", "fail") of the next video shown.
class FakeRewardedVideo : public RewardedVideoService {
 public:
  explicit FakeRewardedVideo(EventLog& log) : log_(log) {}
  void init(const std::string& id) override { log_.add({"video_init", {{"game", id}}, {}}); }
  bool ready() const override { return is_ready; }
  void show() override {
    log_.add("video_show");
    std::string outcome = "complete";
    if (!outcomes.empty()) { outcome = outcomes.front(); outcomes.pop_front(); }
    if (outcome == "fail") {
      pending_.push_back({{"type", "error"}});
    } else {
      pending_.push_back({{"type", kVideoCompletedEvent}, {"skipped", outcome == "skip" ? "1" : "0"}});
    }
  }
  std::vector<ServiceEvent> take_events() override { auto out = std::move(pending_); pending_.clear(); return out; }
  bool is_ready = true;
  std::deque<std::string> outcomes;

 private:
  EventLog& log_;
  std::vector<ServiceEvent> pending_;
};

class FakeSystem : public SystemServices {
 public:
  explicit FakeSystem(EventLog& log) : log_(log) {}
  // Answered at once from the script; No when it holds no answer.
  void ask_question(const std::string& text, std::function<void(bool)> answered) override {
    log_.add({"question", {{"text", text}}, {}});
    bool yes = false;
    if (!answers.empty()) {
      yes = answers.front();
      answers.pop_front();
    }
    answered(yes);
  }
  void set_screen_power_saving(bool enabled) override {
    log_.add({"screen_power_saving", {}, {{"enabled", enabled ? 1.0 : 0.0}}});
  }
  bool network_connected() const override { return network; }
  // A small deterministic generator (splitmix64) so a seed reproduces a run.
  double random_unit() override {
    uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);
  }
  void open_store_link(const std::string& url) override { log_.add({"store", {{"url", url}}, {}}); }
  void end_app() override { ended = true; log_.add("end_app"); }
  OsType os_type() const override { return os; }
  std::string language() const override { return lang; }
  std::string region() const override { return reg; }
  std::string text_font() const override { return font; }

  std::deque<bool> answers;
  bool network = true;
  uint64_t seed = 1;
  bool ended = false;
  OsType os = OsType::Android;
  std::string lang = "en";
  std::string reg = "us";
  std::string font;

 private:
  EventLog& log_;
};

// Records each picture saved and writes it as a PNG file into the file store (the driver's
// --data folder, or memory). Time stands still between frames here, so the writing waits
// for the next picture of another name or for flush(), which the host runs after frames.
class FakePictures : public PictureStore {
 public:
  FakePictures(EventLog& log, FileStore*& files) : log_(log), files_(files) {}
  void save_png(const std::string& name, int width, int height, const uint8_t* rgba) override {
    log_.add({"picture_save", {{"name", name}}, {}});
    writer().save_png(name, width, height, rgba);
  }
  void flush() {
    if (writer_) writer_->flush();
  }

 private:
  PictureWriter& writer() {
    // The host may point the store at a disk folder after construction: bound on first use.
    if (!writer_) writer_ = std::make_unique<PictureWriter>(*files_, PictureWriter::Mode::Deferred);
    return *writer_;
  }
  EventLog& log_;
  FileStore*& files_;
  std::unique_ptr<PictureWriter> writer_;
};

// Every fake, wired into one Services bundle.
struct FakePlatform {
  EventLog log;
  FakeCalendar calendar;
  MemoryFileStore memory_files;
  FileStore* files = &memory_files;  // a host may point this at a disk store
  FakeSound sound{log};
  FakeVibration vibration{log};
  FakeBanner banner{log};
  FakeInterstitial interstitial{log};
  FakeRewardedVideo rewarded{log};
  FakeSystem system{log};
  FakePictures pictures{log, files};
  // The shipped language files; none unless a test or host hands some in.
  FileStore* languages = nullptr;

  Services services() {
    return Services{&calendar, files, &sound, &vibration, &banner, &interstitial, &rewarded, &system, languages, &pictures};
  }
};

}  // namespace qv
