#include "app/common/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace qv {

int64_t frame_offset_us(uint64_t k, double fps) {
  // Integer rates take exact integer arithmetic (rounding half up) as long as it cannot
  // overflow; other rates round the double quotient.
  if (fps == std::floor(fps) && fps >= 1 && fps <= 1e6 && k < (uint64_t{1} << 40)) {
    const uint64_t f = static_cast<uint64_t>(fps);
    return static_cast<int64_t>((2 * k * 1000000 + f) / (2 * f));
  }
  return std::llround(static_cast<double>(k) * 1e6 / fps);
}

FramePacer::FramePacer(double fps, int max_pending)
    : fps_(std::isfinite(fps) && fps > 0 ? fps : 60), max_pending_(std::max(1, max_pending)) {}

void FramePacer::start_at(double now_ms) {
  base_ms_ = now_ms - 500.0 / fps_;
  last_ms_ = now_ms;
  k_ = 1;
  started_ = true;
}

int FramePacer::take_due(double now_ms, int limit) {
  if (!std::isfinite(now_ms) || limit < 1) return 0;
  if (!started_ || now_ms < last_ms_) {
    start_at(now_ms);
    return 1;
  }
  last_ms_ = now_ms;
  // Counting stops one past the cap: that is enough to know a restart is due.
  int pending = 0;
  while (pending <= max_pending_ && due_ms(k_ + static_cast<uint64_t>(pending)) <= now_ms) ++pending;
  if (pending == 0) return 0;
  if (pending > max_pending_) {
    start_at(now_ms);
    ++restarts_;
    return std::min(limit, max_pending_);
  }
  const int n = std::min(pending, limit);
  k_ += static_cast<uint64_t>(n);
  return n;
}

double FramePacer::wait_ms(double now_ms) const {
  if (!started_) return 0;
  return std::max(0.0, next_due_ms() - now_ms);
}

}  // namespace qv
