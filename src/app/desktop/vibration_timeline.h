// Desktop backend: where a vibration pattern stands at a given moment. A pattern alternates
// on and off durations in milliseconds, starting with on. Pure, so both outputs (controller
// rumble, on-screen shake) follow the same timing and tests can step it.
//
// Implements: start, stop, the segment at a time. Lacks: intensity (patterns carry none).
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace qv::desktop {

class VibrationTimeline {
 public:
  // A single segment longer than this is cut, so a bad pattern cannot buzz for ever.
  static constexpr int kMaxSegmentMs = 10'000;

  struct State {
    bool active = false;       // the pattern is still playing
    bool on = false;           // in an "on" segment
    int segment = -1;          // index of the current segment
    int64_t segment_end_ms = 0;
  };

  void start(const std::vector<int>& pattern, int64_t now_ms) {
    segments_.clear();
    for (int ms : pattern) segments_.push_back(std::clamp(ms, 0, kMaxSegmentMs));
    start_ms_ = now_ms;
  }
  void stop() { segments_.clear(); }

  State at(int64_t now_ms) const {
    State s;
    if (now_ms < start_ms_) return s;
    int64_t end = start_ms_;
    for (size_t i = 0; i < segments_.size(); ++i) {
      end += segments_[i];
      if (now_ms < end) {
        s.active = true;
        s.on = i % 2 == 0;
        s.segment = static_cast<int>(i);
        s.segment_end_ms = end;
        return s;
      }
    }
    return s;
  }

 private:
  std::vector<int> segments_;
  int64_t start_ms_ = 0;
};

}  // namespace qv::desktop
