/*
 * Answers the app's platform services through the qv_js_ bridge functions, checking and converting
 * values on the way and turning a browser's refusal into a plain result such as false, nullopt or
 * silence. Two exchanges span several calls: path_of hands out a path and raises a flag, and
 * offer_downloads later empties that folder into the browser; ask_question parks a handler that
 * take_answered later gives back. Refusals likely to repeat, such as locked audio or a missing
 * wake lock, are logged once and then stay quiet.
 */
#include "app/web/web_services.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/common/locale.h"
#include "app/common/store_link.h"
#include "app/web/browser.h"
#include "app/web/browser_text.h"
#include "art/sounds.h"
#include "art/vibration_patterns.h"

namespace qv::web {

// The bridge fills nine slots in a fixed order, with the zone offset last; the reads below must
// keep step with it.
LocalTime BrowserCalendar::now() const {
  int32_t f[9];
  qv_js_local_time(f, lateness_ms);
  LocalTime t;
  t.year = f[0];
  t.month = f[1];
  t.day = f[2];
  t.weekday = f[3];
  t.hour = f[4];
  t.minute = f[5];
  t.second = f[6];
  t.millisecond = f[7];
  t.utc_offset_seconds = f[8];
  return t;
}

int64_t BrowserCalendar::elapsed_ms() const {
  // Lateness is taken off first: a clock at 5000 with a frame 30 ms late reads 4970.
  const double ms = qv_js_epoch_ms() - lateness_ms;
  // Converting NaN or infinity to an integer is undefined, so such a reading repeats the last
  // result.
  const int64_t now = std::isfinite(ms) ? static_cast<int64_t>(std::floor(ms)) : last_elapsed_;
  // Only a larger reading moves the result: after 1000, a reading of 998 still returns 1000.
  if (now > last_elapsed_) last_elapsed_ = now;
  return last_elapsed_;
}

// A refused name, a value the bridge does not give and an oversized value all come back as
// nullopt, so callers cannot tell them apart.
std::optional<std::string> LocalStorageFiles::read(const std::string& name) const {
  if (!valid_file_name(name)) return std::nullopt;
  std::string value;
  if (!take_string(qv_js_storage_get(storage_key(name).c_str()), value)) return std::nullopt;
  if (value.size() > kMaxFileBytes) return std::nullopt;
  return value;
}

bool LocalStorageFiles::fail(const std::string& name, const std::string& reason) {
  // insert reports true only for a name not yet in the set, so a later failure of the same file
  // stays unlogged even if its reason differs.
  if (failures_logged_.insert(name).second) {
    std::fprintf(stderr, "quorvane: cannot save %s: %s\n", storage_key(name).c_str(), reason.c_str());
  }
  return false;
}

bool LocalStorageFiles::write_atomic(const std::string& name, const std::string& content) {
  if (!valid_file_name(name)) return fail(name, "not a plain file name");
  if (content.size() > kMaxFileBytes) return fail(name, "larger than a settings file may be");
  // The bridge passes C strings: a NUL inside would silently cut the file.
  if (content.find('\0') != std::string::npos) return fail(name, "holds a NUL byte");
  if (qv_js_storage_set(storage_key(name).c_str(), content.c_str()) == 1) return true;
  std::string reason;
  take_string(qv_js_storage_error(), reason);
  return fail(name, reason);
}

// Goes through read, so an entry too large to read counts as absent, and the check costs a full
// read.
bool LocalStorageFiles::exists(const std::string& name) const { return read(name).has_value(); }

// A refused name gives an empty path and leaves the flag alone. The mkdir result is ignored
// because the folder usually exists already. The flag goes up before anything is written, so the
// folder may still be empty when it is looked at.
std::string LocalStorageFiles::path_of(const std::string& name) const {
  if (!valid_file_name(name)) return {};
  ::mkdir(kDownloadDir, 0755);
  download_asked_ = true;
  return std::string(kDownloadDir) + "/" + name;
}

int offer_downloads() {
  DIR* dir = ::opendir(kDownloadDir);
  if (!dir) return 0;
  // Names are gathered before any file is removed, because readdir need not give a steady listing
  // while its folder changes.
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (valid_file_name(name)) names.push_back(name);
  }
  ::closedir(dir);
  int offered = 0;
  for (const std::string& name : names) {
    const std::string path = std::string(kDownloadDir) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The bytes are already in memory, so the file can go before the hand-over. An empty file is
    // deleted too, but neither offered nor counted.
    std::remove(path.c_str());
    if (bytes.empty()) continue;
    qv_js_download(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    ++offered;
  }
  return offered;
}

// A sound is synthesised on its first audible play at the browser's own sample rate, stored on the
// page side and replayed from there. While audio is locked the request is dropped, not queued, and
// nothing is stored.
void WebAudioSound::play(int sound_id) {
  if (unknown_.count(sound_id)) return;
  const double rate = qv_js_audio_rate();
  if (rate <= 0) {
    // Browsers start sound only after the user touched the page; until then it is silent.
    if (!warned_locked_) std::fprintf(stderr, "quorvane: sound waits for a first touch or key press\n");
    warned_locked_ = true;
    return;
  }
  if (!qv_js_audio_has(sound_id)) {
    const std::vector<int16_t> pcm = art::synthesise_sound(sound_id, static_cast<int>(std::lround(rate)));
    if (pcm.empty()) {
      // Remembered so that an id without samples is not synthesised again on every play.
      unknown_.insert(sound_id);
      return;
    }
    qv_js_audio_store(sound_id, pcm.data(), static_cast<int>(pcm.size()), rate);
  }
  qv_js_audio_play(sound_id);
}

void BrowserVibration::play(int effect) {
  std::vector<int32_t> pattern;
  for (int ms : art::vibration_pattern(effect)) pattern.push_back(ms);
  // stop() sends an empty pattern, so an effect without pulses must return here instead of passing
  // one on.
  if (pattern.empty()) return;
  if (!qv_js_vibrate(pattern.data(), static_cast<int>(pattern.size())) && !warned_) {
    std::fprintf(stderr, "quorvane: this browser cannot vibrate\n");
    warned_ = true;
  }
}

void BrowserVibration::stop() { qv_js_vibrate(nullptr, 0); }

// The language is read once, here; a change in the browser's setting shows only in a new
// BrowserSystem.
BrowserSystem::BrowserSystem() {
  std::string tag;
  take_string(qv_js_language(), tag);
  // A tag that names no usable language gives English with no region.
  const LocaleCodes codes = parse_locale(tag).value_or(LocaleCodes{});
  language_ = codes.language;
  region_ = codes.region;
}

void BrowserSystem::ask_question(const std::string& text, std::function<void(bool)> answered) {
  // One question at a time: a second Back while the dialog is up does not reach the app.
  if (answered_) return;
  // Without a dialog the handler runs at once, inside this call, with false. It is never parked,
  // so the next question can still be asked.
  if (!qv_js_ask(text.c_str(), labels_.yes.c_str(), labels_.no.c_str())) {
    std::fprintf(stderr, "quorvane: this browser has no dialog for the question\n");
    answered(false);
    return;
  }
  // The parked handler doubles as the busy mark: until take_answered empties it, further questions
  // are dropped and their handlers never run.
  answered_ = std::move(answered);
}

void BrowserSystem::set_screen_power_saving(bool enabled) {
  // The sense flips here: saving power means letting the wake lock go, so enabled sends 0.
  if (!qv_js_wake_lock(enabled ? 0 : 1) && !warned_wake_lock_) {
    std::fprintf(stderr, "quorvane: this browser has no wake lock; the screen may dim\n");
    warned_wake_lock_ = true;
  }
}

bool BrowserSystem::network_connected() const { return qv_js_online() == 1; }

double BrowserSystem::random_unit() {
  const double r = qv_js_random();
  // Keeps the result in 0 up to but not including 1; NaN fails both comparisons and gives 0.
  return r >= 0 && r < 1 ? r : 0;
}

void BrowserSystem::open_store_link(const std::string& url) {
  const std::string page = web_url_for_store_link(url);
  if (page.empty()) {
    std::fprintf(stderr, "quorvane: no web page for store link %s\n", url.c_str());
    return;
  }
  qv_js_open_url(page.c_str());
}

}  // namespace qv::web
