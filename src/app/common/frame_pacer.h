// Desktop backend: the fixed-step frame schedule. Frame k is due at base + k / F on a
// monotonic clock, so rounding never accumulates into drift. Pure arithmetic on the times
// the caller passes in; waiting is the caller's business.
//
// Implements: the schedule, making up a short lag frame by frame, restarting the schedule
// after a stall. Lacks: any notion of display refresh (we do not pace on vsync).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qv::desktop {

class FramePacer {
 public:
  // A lag longer than `max_lag_ns` (a stall, a modal dialog) is not made up frame by frame:
  // the schedule restarts, and the app's own clock catch-up absorbs the missed time.
  explicit FramePacer(double fps, int64_t max_lag_ns = 250'000'000) : fps_(fps), max_lag_ns_(max_lag_ns) {}

  // The next frame is due at `now_ns`, the ones after it every 1/F from there.
  void reset(int64_t now_ns) {
    base_ns_ = now_ns;
    k_ = 0;
  }

  int64_t due_ns() const { return base_ns_ + offset_ns(k_); }

  // Whether one frame should run now. Never more than one per call, so a short lag is made
  // up at most one frame per loop iteration.
  bool frame_due(int64_t now_ns) {
    const int64_t due = due_ns();
    if (now_ns < due) return false;
    if (now_ns - due > max_lag_ns_) {
      reset(now_ns);
      ++restarts_;
    }
    return true;
  }

  // Call after running the frame that frame_due allowed.
  void frame_ran() { ++k_; }

  // How long to sleep before the next frame is due (0 when one is due now).
  int64_t wait_ns(int64_t now_ns) const { return std::max<int64_t>(0, due_ns() - now_ns); }

  double fps() const { return fps_; }
  uint64_t restarts() const { return restarts_; }

 private:
  int64_t offset_ns(uint64_t k) const { return std::llround(static_cast<double>(k) * 1e9 / fps_); }

  double fps_;
  int64_t max_lag_ns_;
  int64_t base_ns_ = 0;
  uint64_t k_ = 0;
  uint64_t restarts_ = 0;
};

}  // namespace qv::desktop
