// The narrow service interfaces through which the app reaches the platform. Only
// interfaces and plain data live here; each frontend (desktop, web, headless) owns the
// real implementations and the test support code owns the fakes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/calendar.h"

namespace qv {

// Raw files in the app's private storage. Names are plain file names, never paths:
// implementations refuse anything with a separator or a leading dot-dot.
class FileStore {
 public:
  virtual ~FileStore() = default;
  // nullopt when the file does not exist or cannot be read.
  virtual std::optional<std::string> read(const std::string& name) const = 0;
  // Replaces the file as one atomic step: readers see the old or the new content, never
  // a mix, even if the process dies in the middle. Returns false on failure.
  virtual bool write_atomic(const std::string& name, const std::string& content) = 0;
  virtual bool exists(const std::string& name) const = 0;
  // Where a file named `name` would live (for screenshots); empty when not on disk.
  virtual std::string path_of(const std::string& name) const { (void)name; return {}; }

  // A file larger than this is taken as corrupt and reads as missing, whichever store
  // holds it: none of the app's files comes near it.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;
};

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Sound ids: 1 the hourly chime, 2 the timer alarm; others are quietly ignored.
  virtual void play(int sound_id) = 0;
};

class VibrationPlayer {
 public:
  virtual ~VibrationPlayer() = default;
  virtual void play(int effect) = 0;
  virtual void stop() = 0;
};

class BannerService {
 public:
  virtual ~BannerService() = default;
  virtual void init(const std::string& unit_id) = 0;
  virtual void add(const std::string& unit_id, int size_code) = 0;
  virtual double width() const = 0;
  virtual double height() const = 0;
  virtual void move(double x, double y) = 0;
  virtual void remove() = 0;
  virtual double display_width() const = 0;
  virtual double display_height() const = 0;
};

class InterstitialService {
 public:
  virtual ~InterstitialService() = default;
  virtual void init(const std::string& unit_id) = 0;
  virtual void load() = 0;
  virtual std::string status() const = 0;  // "Ready" once loaded
  virtual void show() = 0;
};

// A rewarded-video event as the advertising SDK reports it: keys "type" and "skipped".
using ServiceEvent = std::map<std::string, std::string>;
// The "type" of the event that ends a video, watched to the end ("skipped" "0") or closed
// early ("skipped" "1").
inline constexpr const char* kVideoCompletedEvent = "finish";

class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;
  virtual void init(const std::string& game_id) = 0;
  virtual bool ready() const = 0;
  virtual void show() = 0;
  // Events waiting to be handed to the app; the runtime drains them once per frame on the
  // frame thread, before alarms and updates.
  virtual std::vector<ServiceEvent> take_events() = 0;
};

// Pictures the app saves for the user (the lap list's screenshots): PNG files in the app's
// storage, or a download where the storage is a browser's. A save of a name already saved
// replaces that picture.
class PictureStore {
 public:
  virtual ~PictureStore() = default;
  // `rgba`: width x height pixels, row-major, 4 bytes each, straight alpha; copied before the
  // call returns. The encoding and writing may finish later; a failure is logged, never
  // reported. `name` is a plain file name.
  virtual void save_png(const std::string& name, int width, int height, const uint8_t* rgba) = 0;
};

enum class OsType { Android, Ios, Desktop, Web };

class SystemServices {
 public:
  virtual ~SystemServices() = default;
  // Asks a yes/no question. `answered` runs once, on the frame thread: before the call
  // returns where the answer is scripted, or in a later frame where the user is asked while
  // frames go on (the clock keeps moving under the question).
  virtual void ask_question(const std::string& text, std::function<void(bool yes)> answered) = 0;
  virtual void set_screen_power_saving(bool enabled) = 0;
  virtual bool network_connected() const = 0;
  // Uniform in [0, 1).
  virtual double random_unit() = 0;
  virtual void open_store_link(const std::string& url) = 0;
  virtual void end_app() = 0;
  virtual OsType os_type() const = 0;
  virtual std::string language() const = 0;  // "ll" or "ll_CC"
  virtual std::string region() const = 0;     // lower case, "" when unknown
  // Path of the TrueType font for all text drawing.
  virtual std::string text_font() const = 0;
};

// Everything the app may ask of the platform, handed down as one bundle.
struct Services {
  Calendar* calendar = nullptr;
  FileStore* files = nullptr;
  SoundPlayer* sound = nullptr;
  VibrationPlayer* vibration = nullptr;
  BannerService* banner = nullptr;
  InterstitialService* interstitial = nullptr;
  RewardedVideoService* rewarded = nullptr;
  SystemServices* system = nullptr;
  // The shipped language files, read only; null where the frontend has none (the exit
  // question then stays English).
  FileStore* languages = nullptr;
  PictureStore* pictures = nullptr;
};

}  // namespace qv
