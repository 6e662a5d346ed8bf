// The fixed-step frame schedule every frontend runs on. Frame k is due at t0 + k / F, each
// offset worked out afresh from k, so rounding never accumulates into drift. Pure
// arithmetic on the times the caller passes in; waiting is the caller's business.
//
// Implements: the schedule, making up a short lag, a capped burst after a long one that
// then restarts the schedule, restarting on demand (a hidden tab, a window back from the
// background). Lacks: any tie to the display's refresh rate (no vsync pacing).
#pragma once
#include <cstdint>
#include <limits>

namespace qv {

// Offset of frame k from the start at `fps` frames per second, in whole microseconds; exact
// for each k, so a long run never drifts.
int64_t frame_offset_us(uint64_t k, double fps);

class FramePacer {
 public:
  // When more than `max_pending` frames are due at once (a stall, a modal dialog, a busy
  // tab), that many run and the schedule restarts from now: the app's clock catch-up
  // absorbs the rest of the gap, as it does after a suspension.
  FramePacer(double fps, int max_pending);

  // Frames to run now, at most `limit`, for a time stamp on a clock that never jumps; the
  // frames returned count as run. The first call after construction or restart() runs one
  // frame and starts the schedule half a step back, so that wake-ups at a rate matching F
  // land mid-interval and a little jitter never turns one frame into none followed by
  // two. A stamp earlier than the last one also starts afresh; a non-finite one runs none.
  int take_due(double now_ms, int limit = std::numeric_limits<int>::max());

  // The next call starts a fresh schedule.
  void restart() { started_ = false; }

  // Time stamp at which the next frame falls due; meaningless before the first call.
  double next_due_ms() const { return due_ms(k_); }
  // Frames of the current schedule taken so far, and when frame k of it fell due: a caller
  // that runs several due frames at once can give each the moment it stands for.
  uint64_t frames_taken() const { return k_; }
  double due_ms_of(uint64_t k) const { return due_ms(k); }
  // How long to wait from `now_ms` until the next frame is due (0 when one is due now or
  // the schedule has not started).
  double wait_ms(double now_ms) const;

  uint64_t restarts() const { return restarts_; }
  double fps() const { return fps_; }

 private:
  double due_ms(uint64_t k) const { return base_ms_ + static_cast<double>(frame_offset_us(k, fps_)) / 1000.0; }
  void start_at(double now_ms);

  double fps_;
  int max_pending_;
  bool started_ = false;
  double base_ms_ = 0;
  double last_ms_ = 0;
  uint64_t k_ = 0;  // frames 0..k_-1 of the current schedule have run
  uint64_t restarts_ = 0;
};

}  // namespace qv
