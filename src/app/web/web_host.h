// Web backend: the whole app in a browser page. Assembles canvas, art, runtime and app as
// the other frontends do, paces frames on requestAnimationFrame, turns the page's pointer,
// key and visibility events into the runtime's, and presents the canvas's dirty
// rectangles on the page's <canvas>.
//
// Implements: drift-free fixed-step frames (frame k at t0 + k / F on performance.now(),
// every due frame after a gap of up to 2 s), no frames while the tab is hidden (going
// hidden is the phone's Home key, delivered at once), letterboxing, the test API's reads.
// main.cpp's loop wakes it on a timer while the picture stands still and on animation
// frames while it moves.
// Lacks: resizing the canvas itself (the render scale is fixed at load, see viewport.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/common/frame_pacer.h"
#include "app/common/letterbox.h"
#include "app/web/viewport.h"
#include "app/web/web_services.h"
#include "runtime/canvas.h"
#include "runtime/image.h"
#include "runtime/runtime.h"

namespace qv {
class App;
}

namespace qv::web {

inline constexpr double kFps = 60;

class WebHost {
 public:
  WebHost();
  ~WebHost();
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // One wake of the frame loop at `now_ms` (performance.now()): runs the frames due and
  // presents what they drew. True when the page's canvas changed.
  // `from_timer`: the wake is a timer's, not the display's animation frame.
  bool on_wake(double now_ms, bool from_timer);
  // How long from `now_ms` until the next frame is due.
  double wait_ms(double now_ms) const { return pacer_.wait_ms(now_ms); }
  bool hidden() const { return hidden_; }
  // Wakes so far that found no frame due.
  int idle_wakes() const { return static_cast<int>(idle_wakes_); }
  // kind 0 press, 1 release, 2 move, 3 cancel; viewport CSS pixels.
  void on_pointer(int kind, double css_x, double css_y);
  // True when the app takes the key (the page then keeps it from the browser).
  bool on_key(const std::string& dom_key, bool down);
  void on_visibility(bool hidden);
  void on_resize(double css_w, double css_h);

  // --- test API ---
  std::string state_json() const;
  // Packed RGBA (red in the low byte) of the last frame at a logical point.
  uint32_t pixel(double x, double y) const;
  // Type name of the component a release at the logical point would reach, or "".
  std::string hit(double x, double y) const;
  // Sets a stored field and writes its settings file; false when it is not a setting.
  bool save_setting(const std::string& field, double value);
  // Saves the canvas as the lap list does (file store path, PNG); true when it was written.
  bool save_screenshot(const std::string& name);
  // The services as the app calls them, so the test can watch the browser's side.
  BrowserPlatform& platform() { return platform_; }
  // The page's dialog was answered.
  void answer_question(bool yes);

  bool ended() const { return ended_; }

 private:
  // Runs `n` frames. With `now_ms` they are the last `n` the pacer took at that time.
  void run_frames(int n, double now_ms = -1, bool restarted = false);
  // True when something reached the page's canvas.
  bool present();
  void finish();

  BrowserPlatform platform_;
  double render_scale_ = 1;
  std::unique_ptr<Canvas> canvas_;
  ImageLibrary images_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<App> app_;
  // The browser throttles animation frames to about one a second in an occluded window:
  // every frame due since the last wake runs, so the counted clock keeps step with the
  // wall. Only past 2 s (a stall, a modal dialog) does the schedule restart from now and
  // the app's catch-up take over.
  FramePacer pacer_{kFps, static_cast<int>(2 * kFps)};
  Letterbox box_;  // in CSS pixels of the viewport
  bool hidden_ = false;
  bool ended_ = false;
  bool art_built_ = false;
  bool marked_first_ = false;
  bool marked_clock_ = false;
  uint64_t frames_run_ = 0;
  uint64_t frames_presented_ = 0;
  int pictures_seen_ = 0;  // pictures written or failed when the download folder was last offered
  uint64_t wakes_ = 0;
  uint64_t idle_wakes_ = 0;  // wakes with no frame due
  // Of those, the timers': an animation frame that starts motion can come before the next
  // frame is due by design (it keeps the frames in step with the display), a timer never
  // should.
  uint64_t idle_timer_wakes_ = 0;
  uint64_t still_wakes_ = 0;  // wakes that ran frames and drew nothing
  double still_wake_ms_ = 0;
  // Dirty rectangles of every frame since the last present (a callback may run several).
  std::vector<PixelBox> pending_;
};

}  // namespace qv::web
