// A rewarded-video service without an advertising network: "show" plays the app's own
// house video, a full-screen overlay with a five-second animation and a visible countdown.
// Watched to the end it reports the video-completed event with "skipped" "0"; closed early
// (its Skip button or the Back key) with "skipped" "1". While it plays it takes every touch
// and key, as a real advert does. Frontends without an advertising SDK (desktop, web) use it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"
#include "runtime/geometry.h"

namespace qv {

class Canvas;
class Runtime;

class LocalRewardedVideoService : public RewardedVideoService {
 public:
  static constexpr double kSeconds = 5;

  // Draws and takes input through the runtime given to attach(); never ready before.
  LocalRewardedVideoService();
  void attach(Runtime& rt);

  void init(const std::string& game_id) override;
  bool ready() const override;
  // Starts the video; ignored while one is playing.
  void show() override;
  // The runtime's service pump calls this once per frame: it is also the video's clock.
  std::vector<ServiceEvent> take_events() override;

  bool playing() const;
  // Whole seconds left on the countdown (5 .. 1) while playing.
  int seconds_left() const;
  // Where the Skip button stands (logical units).
  static Rect skip_button();

 private:
  struct State;
  static void draw(Canvas& canvas, const State& s);
  std::shared_ptr<State> state_;
};

}  // namespace qv
