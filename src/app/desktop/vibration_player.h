// Desktop backend: the vibration-effect player.
//
// Implements: each effect's pulse pattern as game-controller rumble when a controller with
// rumble is connected, and otherwise as a short shake of the picture (the presented canvas is
// offset a few pixels during the pattern's "on" pulses). Lacks: intensity levels; every pulse
// rumbles at one strength.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "app/desktop/vibration_timeline.h"
#include "platform/services.h"

namespace qv::desktop {

class DesktopVibration : public VibrationPlayer {
 public:
  DesktopVibration() = default;
  ~DesktopVibration() override;
  DesktopVibration(const DesktopVibration&) = delete;
  DesktopVibration& operator=(const DesktopVibration&) = delete;

  void play(int effect) override;
  void stop() override;

  // Controller hot-plug, from the event loop (joystick device index / instance id).
  void controller_added(int device_index);
  void controller_removed(int instance_id);

  // Advances the pattern: starts and stops rumble pulses. Returns true while a shake is
  // running or has just ended, i.e. when the picture must be presented again.
  bool tick(int64_t now_ms);
  // Offset of the picture in logical units at `now_ms` (0, 0 when not shaking).
  void shake_offset(int64_t now_ms, double& dx, double& dy) const;
  bool active(int64_t now_ms) const { return timeline_.at(now_ms).active; }

 private:
  bool rumbling() const { return controller_ != nullptr; }

  VibrationTimeline timeline_;
  SDL_GameController* controller_ = nullptr;
  int applied_segment_ = -1;
  bool was_shaking_ = false;
};

}  // namespace qv::desktop
