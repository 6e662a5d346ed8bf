// Web backend: the platform services on browser APIs.
//
// Implements: calendar (the browser's local time and zone through Date, elapsed time from
// performance.timeOrigin + performance.now()), file store (localStorage, one entry per
// file under "quorvane:"), sound (Web Audio, PCM from the sound synthesiser), vibration
// (navigator.vibrate with the effect's pulse pattern), question (a non-blocking HTML
// dialog), wake lock, network (navigator.onLine), store links (a new tab), language and region
// (navigator.language), screenshots (written to a download folder of the virtual file
// system, then handed to the browser as downloads, one per file name: the saves of a held
// button are written once it has been quiet for half a second), the house interstitial and
// the house video. Lacks: banner adverts (an inert stand-in until the ad service is wired in).
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "app/common/ad_stand_ins.h"
#include "app/common/disk_file_store.h"
#include "app/common/house_interstitial.h"
#include "core/language.h"
#include "app/common/house_video.h"
#include "platform/services.h"
#include "runtime/picture_writer.h"

namespace qv::web {

// Where the page's data package puts the assets in the virtual file system.
inline constexpr const char* kTextFont = "/assets/fonts/text.ttf";
inline constexpr const char* kDigitFont = "/assets/fonts/digits.ttf";
inline constexpr const char* kLanguageDir = "/assets/lang";
// Files the app saves for the user (lap list screenshots) land here and leave as downloads.
inline constexpr const char* kDownloadDir = "/downloads";

class BrowserCalendar : public Calendar {
 public:
  LocalTime now() const override;
  int64_t elapsed_ms() const override;

  // How late the running frame is: it reads the time it stands for, so frames run together
  // after a gap see the moments they were due at and the counted clock keeps step.
  double lateness_ms = 0;

 private:
  // The browser's clock may step back by a hair (a clock adjustment under timeOrigin):
  // elapsed time never does.
  mutable int64_t last_elapsed_ = INT64_MIN;
};

class LocalStorageFiles : public FileStore {
 public:
  std::optional<std::string> read(const std::string& name) const override;
  // One setItem: the browser stores the whole value or, when full, none of it.
  bool write_atomic(const std::string& name, const std::string& content) override;
  bool exists(const std::string& name) const override;
  // A path in the download folder: whatever is written there is offered as a download.
  std::string path_of(const std::string& name) const override;
  // True once after a path of the download folder was handed out: only then is the folder
  // worth looking at (the look costs more than a whole idle frame).
  bool take_download_asked() {
    const bool asked = download_asked_;
    download_asked_ = false;
    return asked;
  }

 private:
  // A failed write is logged to the console once per file per run.
  bool fail(const std::string& name, const std::string& reason);
  std::set<std::string> failures_logged_;
  mutable bool download_asked_ = false;
};

// Hands every file of the download folder to the browser as a download, then deletes it.
// Returns how many files went.
int offer_downloads();

class WebAudioSound : public SoundPlayer {
 public:
  void play(int sound_id) override;

 private:
  std::set<int> unknown_;
  bool warned_locked_ = false;
};

class BrowserVibration : public VibrationPlayer {
 public:
  void play(int effect) override;
  void stop() override;

 private:
  bool warned_ = false;
};

class BrowserSystem : public SystemServices {
 public:
  BrowserSystem();
  void ask_question(const std::string& text, std::function<void(bool)> answered) override;
  // The answers' labels, in the language of the question.
  void set_labels(QuestionLabels labels) { labels_ = std::move(labels); }
  // The waiting answer handler, once the page's dialog is answered; empty when none waits.
  std::function<void(bool)> take_answered() { return std::exchange(answered_, nullptr); }
  void set_screen_power_saving(bool enabled) override;
  bool network_connected() const override;
  double random_unit() override;
  void open_store_link(const std::string& url) override;
  void end_app() override { ended = true; }
  OsType os_type() const override { return OsType::Web; }
  std::string language() const override { return language_; }
  std::string region() const override { return region_; }
  std::string text_font() const override { return kTextFont; }

  bool ended = false;

 private:
  QuestionLabels labels_;
  std::function<void(bool)> answered_;
  std::string language_, region_;
  bool warned_wake_lock_ = false;
};

struct BrowserPlatform {
  BrowserCalendar calendar;
  LocalStorageFiles files;
  WebAudioSound sound;
  BrowserVibration vibration;
  InertBanner banner;
  LocalInterstitialService interstitial;
  // The house video; the host attaches it to the runtime.
  LocalRewardedVideoService rewarded;
  BrowserSystem system;
  // The data package's language files in the virtual file system.
  DiskFileStore languages{kLanguageDir, /*read_only=*/true};
  // Pictures go to the download folder, never into local storage; each file written there
  // leaves as one download.
  DiskFileStore downloads{kDownloadDir};
  PictureWriter pictures{downloads, PictureWriter::Mode::Deferred};

  Services services() {
    return Services{&calendar, &files, &sound, &vibration, &banner, &interstitial, &rewarded, &system, &languages,
                    &pictures};
  }
};

}  // namespace qv::web
