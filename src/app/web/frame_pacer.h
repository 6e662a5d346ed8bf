// Web backend: which app frames an animation-frame callback runs. Frame k is due at
// base + k / F on the callback's own clock, so rounding never accumulates into drift, and
// a callback runs every frame that is due by its time stamp, never one more. Pure
// arithmetic, no browser calls, so the native tests cover it.
//
// Implements: the drift-free schedule, a burst cap after a long pause (a busy main thread,
// a dropped tab) that then restarts the schedule, restarting on demand (a hidden tab).
// Lacks: any tie to the display's refresh rate; a 120 Hz display simply finds no frame due
// in every other callback.
#pragma once
#include <cmath>
#include <cstdint>

namespace qv::web {

class RafPacer {
 public:
  // After a pause longer than `max_burst` frames, that many run and the schedule restarts:
  // the app's clock catch-up absorbs the rest of the gap, as it does after a suspension.
  explicit RafPacer(double fps, int max_burst = 4) : fps_(fps), max_burst_(max_burst < 1 ? 1 : max_burst) {}

  // Frames to run now, for a callback stamped `now_ms`. The first call after construction
  // or restart() runs one frame and starts the schedule half a step back, so that the
  // callbacks of a display whose rate matches F land mid-interval and a little jitter in
  // their stamps never turns one frame into none followed by two.
  int frames_due(double now_ms) {
    if (!std::isfinite(now_ms)) return 0;
    if (!started_ || now_ms < last_ms_) {
      start_at(now_ms);
      return 1;
    }
    last_ms_ = now_ms;
    const double elapsed_steps = (now_ms - base_ms_) * fps_ / 1000.0;
    // Frames 0..due_index are due; frames 0..k_-1 have run.
    const double due_index = std::floor(elapsed_steps);
    const double pending = due_index + 1 - static_cast<double>(k_);
    if (pending <= 0) return 0;
    if (pending > max_burst_) {
      start_at(now_ms);
      ++restarts_;
      return max_burst_;
    }
    const int n = static_cast<int>(pending);
    k_ += static_cast<uint64_t>(n);
    return n;
  }

  // The next callback starts a fresh schedule (the tab was hidden, the app was paused).
  void restart() { started_ = false; }

  // Time stamp at which the next frame falls due; meaningless before the first call.
  double next_due_ms() const { return base_ms_ + static_cast<double>(k_) * 1000.0 / fps_; }
  uint64_t restarts() const { return restarts_; }
  double fps() const { return fps_; }

 private:
  void start_at(double now_ms) {
    base_ms_ = now_ms - 500.0 / fps_;
    last_ms_ = now_ms;
    k_ = 1;
    started_ = true;
  }

  double fps_;
  int max_burst_;
  bool started_ = false;
  double base_ms_ = 0;
  double last_ms_ = 0;
  uint64_t k_ = 0;
  uint64_t restarts_ = 0;
};

}  // namespace qv::web
