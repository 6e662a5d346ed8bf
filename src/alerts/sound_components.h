// The sound screen's components, twins of the vibration buttons with the sound player, the
// sound overlay flag `change_beep`, the candidate `check_beep` and the sound choices
// `beep_ontime` and `beep_time`, for the one sound, 0.
#pragma once
#include <string>

#include "alerts/effect_components.h"
#include "runtime/component.h"

namespace qv {

class App;

inline constexpr int kPreviewSound = 0;
// What sound 0 is called on screen.
inline constexpr const char* kPreviewSoundName = "Soft tone";

class SoundPreviewButton : public Component {
 public:
  explicit SoundPreviewButton(App& app);
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "SoundPreviewButton"; }
  int played() const { return played_; }

 private:
  App& app_;
  int played_ = kPreviewSound;
};

class SoundPickButton : public Component {
 public:
  explicit SoundPickButton(App& app);
  void on_update() override;
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "SoundPickButton"; }
  bool enabled() const { return enabled_; }

 private:
  App& app_;
  bool enabled_ = true;
  int look_ = look::kLocked;
};

class CurrentSoundButton : public Component {
 public:
  CurrentSoundButton(App& app, AlertSide side);
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "CurrentSoundButton"; }
  std::string role() const override { return side_role(side_); }

 private:
  App& app_;
  AlertSide side_;
};

class OverlaySoundButton : public OverlayPlayButton {
 public:
  using OverlayPlayButton::OverlayPlayButton;
  const char* type_name() const override { return "OverlaySoundButton"; }

 protected:
  bool overlay_open() const override;
  void play() override;
  int shown_look() const override;
};

class SoundCheckButton : public OverlayPlayButton {
 public:
  using OverlayPlayButton::OverlayPlayButton;
  const char* type_name() const override { return "SoundCheckButton"; }

 protected:
  bool overlay_open() const override;
  void play() override;
  int shown_look() const override;
};

// The looks, as plain functions of the state.
int sound_preview_look(const AppState& st);
int sound_preview_played(const AppState& st);
int current_sound_look(const AppState& st, bool hourly);

}  // namespace qv
