// RewardListener: hears the rewarded-video service's events and raises the pending reward
// flag once per completed, unskipped video. The menu button creates one each time it is
// created; listeners live as long as their screen.
#pragma once
#include <optional>

#include "platform/services.h"
#include "runtime/component.h"

namespace qv {

class App;

class RewardListener : public Component {
 public:
  // skipped_video sentinels besides an event's own skipped value.
  static constexpr double kNothingYet = 1000;
  static constexpr double kRewarded = 100;

  explicit RewardListener(App& app) : app_(app) {}
  void on_create() override;
  // Asks for a video (a listener has no touch area, so only a direct call gets here).
  void on_release() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "RewardListener"; }

  void receive(const ServiceEvent& event);
  // nullopt is "no value": a video was requested and no result has come yet.
  const std::optional<double>& skipped_video() const { return skipped_video_; }

 private:
  App& app_;
  std::optional<double> skipped_video_ = kNothingYet;
};

}  // namespace qv
