/*
 * Turns one text command at a time into queued input, scripted answers or frames of the app, and
 * builds the JSON reply. execute() trims and splits the line and hands the words to run_command(),
 * which adds fields to the reply or returns an error text that replaces it. Fake time moves in
 * run_frames() and in the wait command. The constructor builds stores, runtime and app in the
 * order they depend on each other, and the destructor takes them down by hand. After finish()
 * further commands are refused.
 */
#include "app/headless/host.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/common/data_dirs.h"
#include "app/common/fonts.h"
#include "app/common/frame_pacer.h"
#include "app/common/json_writer.h"
#include "app/common/option_values.h"
#include "app/common/state_dump.h"
#include "core/app.h"
#include "screens/catalogue.h"

namespace qv {

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero. For -1 and 1000 the
// quotient is 0 with a remainder and unlike signs, so the result is -1.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t real_now_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The cast matters here: isspace is undefined for negative char values, as bytes of UTF-8 text can
// be.
std::vector<std::string> split_words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    if (j > i) words.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A count of more than twelve digits in a script is a slip, not a request for ages of frames.
constexpr uint64_t kMaxCount = 999'999'999'999;

std::optional<Key> key_named(const std::string& name) {
  static const std::pair<const char*, Key> kKeys[] = {{"back", Key::Back},   {"home", Key::Home},
                                                      {"shift", Key::Shift}, {"space", Key::Space},
                                                      {"left", Key::Left},   {"right", Key::Right}};
  for (const auto& [n, k] : kKeys) {
    if (name == n) return k;
  }
  return std::nullopt;
}

// Longest single wait: far beyond any scenario, far below overflow of the clock.
constexpr double kMaxWaitSeconds = 1e9;

}  // namespace

std::string format_local(const TimeZone& zone, int64_t utc_ms) {
  const LocalTime t = zone.local_from_utc_ms(utc_ms);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

// services() copies the file and language store pointers, so both stores must be in place before
// the app is built. They live in optional members, which keeps those pointers good until the host
// goes.
HeadlessHost::HeadlessHost(HostOptions options) : options_(std::move(options)) {
  FakeSystem& sys = platform_.system;
  sys.os = options_.os;
  sys.lang = options_.language;
  sys.reg = options_.region;
  sys.seed = options_.seed;
  sys.font = options_.font.empty() ? first_text_font() : options_.font;
  languages_.emplace(options_.lang_dir.empty() ? default_language_dir() : options_.lang_dir, /*read_only=*/true);
  platform_.languages = &*languages_;
  // The jitter has its own stream so that turning it on leaves the app's random draws alone.
  jitter_state_ = options_.seed ^ 0x6A09E667F3BCC909ull;

  platform_.calendar = FakeCalendar(options_.zone, options_.start_utc_us ? *options_.start_utc_us : real_now_us());
  if (!options_.data_dir.empty()) {
    disk_.emplace(options_.data_dir);
    disk_->set_failure_log([](const std::string& path, const std::string& reason) {
      std::fprintf(stderr, "quorvane-headless: cannot save %s: %s\n", path.c_str(), reason.c_str());
    });
    disk_->remove_stale_temporaries();
    platform_.files = &*disk_;
  }
  if (!sys.font.empty() && !canvas_.set_font_file(sys.font)) {
    std::fprintf(stderr, "quorvane-headless: cannot read font %s\n", sys.font.c_str());
  }
  if (options_.load_art) options_.load_art(images_, canvas_.render_scale());

  runtime_ = std::make_unique<Runtime>(canvas_, images_, options_.fps);
  // Banner calls are recorded for the state dump and shown as the house banner, so
  // screenshots look as the phone does.
  house_banner_ = std::make_unique<LocalBannerService>(*runtime_);
  // Linked before the app is built, so banner calls made while it starts are shown too.
  platform_.banner.display = house_banner_.get();
  app_ = std::make_unique<App>(*runtime_, platform_.services());
  register_screens(*app_);
  runtime_->goto_screen(kFirstScreen);
}

HeadlessHost::~HeadlessHost() {
  // Pictures go to the disk store, which goes before the fakes do.
  platform_.pictures.flush();
  // Components hold the app by reference: they go first.
  runtime_.reset();
  app_.reset();
  // The fake banner belongs to platform_ and outlives the house banner, so its pointer is cleared
  // first.
  platform_.banner.display = nullptr;
  house_banner_.reset();
}

// Mixes as FakeSystem::random_unit does but returns all 64 bits. With jitter on, each frame takes
// one draw, so a seed repeats the same lateness.
uint64_t HeadlessHost::next_jitter() {
  uint64_t z = (jitter_state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The end flag is tested before a frame, so the frame in which the app ends itself still counts in
// the result.
uint64_t HeadlessHost::run_frames(uint64_t n) {
  const auto jitter_us = static_cast<uint64_t>(std::llround(options_.jitter_ms * 1000));
  uint64_t run = 0;
  for (; run < n && !platform_.system.ended; ++run) {
    // Counted first, so the first frame falls one step after the start time. At 60 frames a second
    // the steps are 16667, 16666 and 16667 microseconds, exactly 50000 after three.
    ++frames_;
    // Steps are differences of exact offsets, so they sum to t0 + round(k * 1e6 / F).
    platform_.calendar.advance_us(frame_offset_us(frames_, options_.fps) -
                                  frame_offset_us(frames_ - 1, options_.fps));
    // The modulus is one above the limit so that the limit itself can occur: 0.5 ms gives 0 to
    // 500. Each frame replaces the lateness, so it never adds up.
    platform_.calendar.set_lateness_us(jitter_us ? static_cast<int64_t>(next_jitter() % (jitter_us + 1)) : 0);
    runtime_->run_frame();
  }
  // Pictures saved in these frames are on disk when the caller looks.
  platform_.pictures.flush();
  return run;
}

// Repeated calls do nothing, since quit, the end of input and an app that ended itself all lead
// here.
void HeadlessHost::finish() {
  if (finished_) return;
  runtime_->end_app();
  finished_ = true;
}

std::string HeadlessHost::execute(std::string_view line) {
  line = trimmed(line);
  // A client may wait for one reply per line it sends: a blank line gets one too.
  if (line.empty()) return R"({"ok":true})";
  if (line.front() == '#') return {};
  const auto error_reply = [](const std::string& error) {
    JsonWriter w;
    w.begin_object().key("ok").boolean(false).key("error").string(error).end_object();
    return w.str();
  };
  if (finished_) return error_reply("the app has ended");

  std::vector<std::string> words = split_words(line);
  // A file name may hold spaces (the app's own screenshots do): it is the rest of the line.
  if (words[0] == "screenshot") {
    // Cut from the line, not joined from the words, so runs of spaces in the name survive:
    // "screenshot my shot.png" becomes the two words "screenshot" and "my shot.png".
    const std::string_view rest = trimmed(line.substr(words[0].size()));
    words.resize(1);
    if (!rest.empty()) words.emplace_back(rest);
  }

  JsonWriter reply;
  reply.begin_object().key("ok").boolean(true);
  // The reply already says ok; on an error it is dropped with any fields added so far, and a fresh
  // one is built.
  const std::string error = run_command(words, reply);
  if (!error.empty()) return error_reply(error);
  reply.key("frame").number(static_cast<double>(frames_));
  // Here the app ended itself during the command. After quit, finished_ is already set, so that
  // reply has no "ended" field.
  if (platform_.system.ended && !finished_) {
    reply.key("ended").boolean(true);
    finish();
  }
  reply.end_object();
  return reply.str();
}

// Press and release get a frame each, so the app runs one frame with the pointer down.
std::string HeadlessHost::tap(double x, double y) {
  runtime_->queue_pointer({PointerEvent::Kind::Press, x, y});
  run_frames(1);
  // The app may have ended on the press; nothing more runs then.
  if (platform_.system.ended) return {};
  runtime_->queue_pointer({PointerEvent::Kind::Release, x, y});
  run_frames(1);
  return {};
}

// Returns an empty string on success, else the error text. Usage is checked before anything is
// queued or changed. words must not be empty, which execute() ensures by answering blank lines
// itself.
std::string HeadlessHost::run_command(const std::vector<std::string>& words, JsonWriter& reply) {
  const std::string& cmd = words[0];
  const size_t args = words.size() - 1;
  const auto usage = [&](const char* form) { return "usage: " + std::string(form); };

  if (cmd == "frames") {
    uint64_t n;
    if (args != 1 || !parse_count(words[1], n, kMaxCount)) return usage("frames N (a whole number)");
    run_frames(n);
    return {};
  }
  if (cmd == "wait") {
    double seconds;
    if (args != 1 || !parse_real(words[1], seconds) || seconds < 0 || seconds > kMaxWaitSeconds)
      return usage("wait SECONDS (0 to 1e9)");
    // Wall and elapsed time both jump but no frame runs: wait 1.5 adds 1500000 microseconds, and
    // later frames step on from there.
    platform_.calendar.advance_us(std::llround(seconds * 1e6));
    return {};
  }
  if (cmd == "press" || cmd == "release" || cmd == "move" || cmd == "tap") {
    double x, y;
    if (args != 2 || !parse_real(words[1], x) || !parse_real(words[2], y)) return usage((cmd + " X Y").c_str());
    if (cmd == "tap") return tap(x, y);
    const PointerEvent::Kind kind = cmd == "press"     ? PointerEvent::Kind::Press
                                    : cmd == "release" ? PointerEvent::Kind::Release
                                                       : PointerEvent::Kind::Move;
    runtime_->queue_pointer({kind, x, y});
    return {};
  }
  if (cmd == "tap-on") {
    uint64_t index = 0;
    if (args < 1 || args > 2 || (args == 2 && !parse_count(words[2], index, kMaxCount))) return usage("tap-on TYPE [N]");
    uint64_t seen = 0;
    for (Component* c : runtime_->components()) {
      // seen goes up only for the wanted type, as the first test skips the rest. For N = 1 the
      // first match compares 0 with 1 and is passed over; the second is taken. Without a hit it
      // ends as the number of live ones, used in the error text.
      if (words[1] != c->type_name() || seen++ != index) continue;
      const Rect area = c->touch_area();
      if (area.empty()) return words[1] + " " + std::to_string(index) + " has no touch area";
      const double x = area.left + area.w / 2, y = area.top + area.h / 2;
      // The point is copied out before tap() runs frames, in which the component may go. Returning
      // from inside the loop avoids walking on over a list those frames may have changed.
      reply.key("x").number(x).key("y").number(y);
      return tap(x, y);
    }
    return "no live component " + words[1] + " number " + std::to_string(index) + " (" + std::to_string(seen) +
           " live)";
  }
  if (cmd == "key") {
    const std::optional<Key> key = args >= 1 ? key_named(words[1]) : std::nullopt;
    if (!key || args > 2 || (args == 2 && words[2] != "down" && words[2] != "up"))
      return usage("key back|home|shift|space|left|right [down|up]");
    // With a direction the event is just queued, so a key can be held over many frames; without
    // one it is a whole stroke.
    if (args == 2) {
      runtime_->queue_key(*key, words[2] == "down");
      return {};
    }
    runtime_->queue_key(*key, true);
    run_frames(1);
    if (platform_.system.ended) return {};
    runtime_->queue_key(*key, false);
    run_frames(1);
    return {};
  }
  if (cmd == "answer") {
    if (args != 1 || (words[1] != "yes" && words[1] != "no")) return usage("answer yes|no");
    // FakeSystem answers a question the moment it is asked, so the answer has to be queued before
    // the frame that asks.
    platform_.system.answers.push_back(words[1] == "yes");
    return {};
  }
  if (cmd == "reward") {
    if (args != 1 || (words[1] != "complete" && words[1] != "skip" && words[1] != "fail"))
      return usage("reward complete|skip|fail");
    // Each video shown uses up one outcome from the front; with none queued it counts as complete.
    platform_.rewarded.outcomes.push_back(words[1]);
    return {};
  }
  if (cmd == "network") {
    if (args != 1 || (words[1] != "on" && words[1] != "off")) return usage("network on|off");
    platform_.system.network = words[1] == "on";
    return {};
  }
  if (cmd == "interstitial") {
    if (args != 1 || (words[1] != "ready" && words[1] != "never")) return usage("interstitial ready|never");
    platform_.interstitial.becomes_ready = words[1] == "ready";
    return {};
  }
  if (cmd == "state") {
    if (args != 0) return usage("state");
    write_state(reply);
    return {};
  }
  if (cmd == "screenshot") {
    if (args != 1) return usage("screenshot FILE");
    std::filesystem::path path(words[1]);
    if (path.is_relative() && !options_.data_dir.empty()) path = std::filesystem::path(options_.data_dir) / path;
    // No folder is made for it: a typing slip must not leave folders about the disk.
    std::error_code ec;
    // A bare file name has no parent and skips the test. With the error code a failed lookup does
    // not throw and counts as no folder.
    if (path.has_parent_path() && !std::filesystem::is_directory(path.parent_path(), ec))
      return "no folder " + path.parent_path().string() + " for the screenshot";
    if (!canvas_.save_png(path.string())) return "cannot write PNG " + path.string();
    reply.key("path").string(path.string());
    return {};
  }
  if (cmd == "quit") {
    if (args != 0) return usage("quit");
    finish();
    return {};
  }
  return "unknown command " + cmd;
}

void HeadlessHost::write_state(JsonWriter& reply) {
  // Leaves out the frame's lateness, so it can be earlier than what the app read. Flooring keeps
  // times before 1970 in the right millisecond.
  const int64_t wall_ms = floor_div(wall_us(), 1000);
  reply.key("screen").string(runtime_->screen());
  reply.key("wall").string(format_local(platform_.calendar.zone(), wall_ms));
  reply.key("wall_ms").number(static_cast<double>(wall_ms));

  write_state_fields(reply, app_->state);
  write_components(reply, *runtime_);

  reply.key("events").begin_array();
  // take() empties the log, so a second state with no calls in between lists no events.
  for (const ServiceCall& call : platform_.log.take()) {
    reply.begin_object().key("kind").string(call.kind);
    for (const auto& [k, v] : call.number) reply.key(k).number(v);
    for (const auto& [k, v] : call.text) reply.key(k).string(v);
    reply.end_object();
  }
  reply.end_array();
}

}  // namespace qv
