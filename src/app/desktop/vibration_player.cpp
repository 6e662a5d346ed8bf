// Desktop backend: the vibration-effect player (see vibration_player.h).
#include "app/desktop/vibration_player.h"

#include <cmath>
#include <numbers>

#include "art/vibration_patterns.h"

namespace qv::desktop {

namespace {
constexpr Uint16 kRumbleStrength = 0xC000;
constexpr double kShakeAmplitude = 6;  // logical units
constexpr double kShakePeriodMs = 60;
}  // namespace

DesktopVibration::~DesktopVibration() {
  if (controller_ != nullptr) SDL_GameControllerClose(controller_);
}

void DesktopVibration::play(int effect) {
  timeline_.start(art::vibration_pattern(effect), static_cast<int64_t>(SDL_GetTicks64()));
  // Forgets the last segment sent, so tick sends a rumble even when the new pattern starts at the
  // same index the old one had reached.
  applied_segment_ = -1;
}

void DesktopVibration::stop() {
  timeline_.stop();
  applied_segment_ = -1;
  // Silenced here because tick would send nothing: the stopped timeline reports segment -1, which
  // already equals applied_segment_.
  if (controller_ != nullptr) SDL_GameControllerRumble(controller_, 0, 0, 0);
}

void DesktopVibration::controller_added(int device_index) {
  if (controller_ != nullptr || !SDL_IsGameController(device_index)) return;
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (c == nullptr) return;
  if (!SDL_GameControllerHasRumble(c)) {
    SDL_GameControllerClose(c);
    return;
  }
  controller_ = c;
}

void DesktopVibration::controller_removed(int instance_id) {
  if (controller_ == nullptr) return;
  // Removal carries an instance id, not the device index that controller_added takes, so it is
  // matched against the open controller.
  if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) != instance_id) return;
  SDL_GameControllerClose(controller_);
  controller_ = nullptr;
}

bool DesktopVibration::tick(int64_t now_ms) {
  const VibrationTimeline::State s = timeline_.at(now_ms);
  if (rumbling()) {
    if (s.segment != applied_segment_) {
      applied_segment_ = s.segment;
      // Sent once per segment for the time left, so a late tick still ends the pulse on time: a
      // 200 ms pulse first seen 16 ms in rumbles for 184.
      const Uint32 ms = s.on ? static_cast<Uint32>(s.segment_end_ms - now_ms) : 0;
      const Uint16 strength = s.on ? kRumbleStrength : 0;
      SDL_GameControllerRumble(controller_, strength, strength, ms);
    }
    return false;
  }
  const bool shaking = s.active;
  // One more repaint after the last pulse puts the picture back at its unshifted place.
  const bool repaint = shaking || was_shaking_;
  was_shaking_ = shaking;
  return repaint;
}

void DesktopVibration::shake_offset(int64_t now_ms, double& dx, double& dy) const {
  dx = dy = 0;
  if (rumbling()) return;
  const VibrationTimeline::State s = timeline_.at(now_ms);
  if (!s.on) return;
  // Sideways sway repeats every 60 ms, vertical every 120: at now_ms 15 the phase is pi/2, giving
  // dx 6 and dy about 1.27.
  const double phase = 2 * std::numbers::pi * static_cast<double>(now_ms % 100000) / kShakePeriodMs;
  dx = kShakeAmplitude * std::sin(phase);
  dy = 0.3 * kShakeAmplitude * std::cos(phase * 0.5);
}

}  // namespace qv::desktop
