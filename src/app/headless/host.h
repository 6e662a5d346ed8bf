// Headless backend: the whole app with fake or file-backed services and no window, driven
// by a line protocol (one command in, one JSON line out). The driver binary and the tests
// use the same host.
//
// Implements: fixed-step frames on an injected wall clock (frame k at t0 + k/F, exact to the
// microsecond), pointer and key input, scripted answers for the question dialog and the
// rewarded video, state dumps and PNG screenshots. Lacks: presenting, audio, real adverts.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/fake_services.h"
#include "app/headless/options.h"
#include "app/common/house_banner.h"
#include "app/common/disk_file_store.h"
#include "runtime/canvas.h"
#include "runtime/image.h"
#include "runtime/runtime.h"

namespace qv {

class App;

class HeadlessHost {
 public:
  explicit HeadlessHost(HostOptions options);
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Runs one protocol line. Returns the JSON reply ({"ok":true} for a blank line), or "" for
  // a comment line.
  std::string execute(std::string_view line);
  // True once the app has ended (it ended itself, or quit); no command runs after that.
  bool finished() const { return finished_; }
  // End of input: the platform ends the app, as quit does.
  void finish();

  // Runs up to n frames; stops early when the app ends itself. Returns the frames run.
  uint64_t run_frames(uint64_t n);
  uint64_t frames() const { return frames_; }
  // The fake wall clock, UTC microseconds since 1970 (without this frame's lateness).
  int64_t wall_us() const { return platform_.calendar.utc_us(); }

  FakePlatform& platform() { return platform_; }
  Runtime& runtime() { return *runtime_; }
  App& app() { return *app_; }
  Canvas& canvas() { return canvas_; }
  ImageLibrary& images() { return images_; }
  const HostOptions& options() const { return options_; }

 private:
  std::string run_command(const std::vector<std::string>& words, class JsonWriter& reply);
  std::string tap(double x, double y);
  void write_state(JsonWriter& reply);
  uint64_t next_jitter();

  HostOptions options_;
  FakePlatform platform_;
  std::optional<DiskFileStore> disk_;
  std::optional<DiskFileStore> languages_;
  Canvas canvas_{1.0};
  ImageLibrary images_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<LocalBannerService> house_banner_;
  std::unique_ptr<App> app_;
  uint64_t frames_ = 0;
  uint64_t jitter_state_ = 0;
  bool app_ended_itself_ = false;
  bool finished_ = false;
};

// Local "YYYY-MM-DD HH:MM:SS.mmm" of a UTC instant in `zone`.
std::string format_local(const TimeZone& zone, int64_t utc_ms);

}  // namespace qv
