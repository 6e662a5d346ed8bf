#include "rewards/reward_listener.h"

#include "core/app.h"
#include "rewards/rewards.h"

namespace qv {

void RewardListener::on_create() {
  x = kLogicalWidth / 2.0;
  y = kLogicalHeight / 2.0;
  skipped_video_ = kNothingYet;
}

void RewardListener::on_release() {
  skipped_video_.reset();
  if (app_.svc.rewarded->ready()) app_.svc.rewarded->show();
}

void RewardListener::receive(const ServiceEvent& event) {
  if (const std::optional<double> skipped = completed_video_skipped(event)) skipped_video_ = *skipped;
}

// The gold itself was credited when the event arrived; the flag stays for whoever watches
// it (the gold button clears it).
void RewardListener::on_draw(Canvas&) {
  if (skipped_video_ && near(*skipped_video_, 0)) {
    app_.state.rhfem_sub = 1;
    skipped_video_ = kRewarded;
  }
}

}  // namespace qv
