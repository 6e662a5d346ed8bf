// The vibration screen's components: the catalogue (a preview and a pick button per
// effect, on its card), the gold-needed notices, the change overlay's six components, and
// the buttons that play the current effects, the candidate, and stop.
#pragma once
#include <string>

#include "alerts/effects.h"
#include "runtime/component.h"

namespace qv {

class App;

// The name a catalogue effect goes by on screen ("Fading"); "" for other numbers.
const char* effect_name(int number);
// A number as text: whole numbers without decimals, any other with two.
std::string shown_number(double v);

// Page-coloured, drawn over the overlay's play buttons while the overlay is closed (they
// rest under it), under everything else.
class CatalogueSheet : public Component {
 public:
  explicit CatalogueSheet(Rect area);
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "CatalogueSheet"; }

 private:
  Rect area_;
};

// A catalogue entry's card with its number and name.
class EffectCard : public Component {
 public:
  explicit EffectCard(const Effect& effect);
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "EffectCard"; }
  std::string role() const override { return std::to_string(effect_.number); }

 private:
  Effect effect_;
};

class EffectPreviewButton : public Component {
 public:
  EffectPreviewButton(App& app, const Effect& effect);
  void on_create() override;
  void on_update() override;
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "EffectPreviewButton"; }
  std::string role() const override { return std::to_string(effect_.number); }
  // The effect a tap plays now, and the gold-needed notice's frame counter.
  int played() const { return played_; }
  double notice_counter() const { return counter_; }

 private:
  App& app_;
  Effect effect_;
  int played_;
  int look_ = look::kLocked;
  double counter_ = 0;
};

class EffectPickButton : public Component {
 public:
  EffectPickButton(App& app, const Effect& effect);
  void on_create() override;
  void on_update() override;
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "EffectPickButton"; }
  std::string role() const override { return std::to_string(effect_.number); }
  bool enabled() const { return enabled_; }

 private:
  App& app_;
  Effect effect_;
  bool enabled_ = true;
  int look_ = look::kLocked;
};

// Shown below a paid preview button while more gold is needed; `owner` is its effect.
class GoldNeededNotice : public Component {
 public:
  explicit GoldNeededNotice(int owner);
  const char* type_name() const override { return "GoldNeededNotice"; }
  std::string role() const override { return std::to_string(owner_); }
  int owner() const { return owner_; }

 private:
  int owner_;
};

// --- the change overlay ---

// Opens the change overlay: registers its six members with the app's overlay group (once)
// and creates them unless some already stand.
void open_change_overlay(App& app);
// Registers the six members without creating them.
void register_change_overlay(App& app);

class OverlayBackdrop : public Component {
 public:
  explicit OverlayBackdrop(App& app);
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "OverlayBackdrop"; }

 private:
  App& app_;
};

class HourlyChoicePanel : public Component {
 public:
  explicit HourlyChoicePanel(App& app);
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "HourlyChoicePanel"; }

 private:
  App& app_;
};

class TimerChoicePanel : public Component {
 public:
  explicit TimerChoicePanel(App& app);
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "TimerChoicePanel"; }

 private:
  App& app_;
};

class ApplyHourlyButton : public Component {
 public:
  explicit ApplyHourlyButton(App& app);
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "ApplyHourlyButton"; }

 private:
  App& app_;
};

class ApplyTimerButton : public Component {
 public:
  explicit ApplyTimerButton(App& app);
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "ApplyTimerButton"; }

 private:
  App& app_;
};

class OverlayCloseButton : public Component {
 public:
  explicit OverlayCloseButton(App& app);
  void on_press() override;
  const char* type_name() const override { return "OverlayCloseButton"; }

 private:
  App& app_;
};

// --- current choices, the overlay's play buttons, stop ---

enum class AlertSide { Hourly, Timer };
inline const char* side_role(AlertSide s) { return s == AlertSide::Hourly ? "hourly" : "timer"; }

class CurrentEffectButton : public Component {
 public:
  CurrentEffectButton(App& app, AlertSide side);
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "CurrentEffectButton"; }
  std::string role() const override { return side_role(side_); }

 private:
  App& app_;
  AlertSide side_;
};

// A big play button in one of the overlay's panels: enabled while its overlay is open, and
// resting under the catalogue sheet while it is closed.
class OverlayPlayButton : public Component {
 public:
  OverlayPlayButton(App& app, AlertSide side);
  void on_update() override;
  void on_press() override;
  void on_draw(Canvas& canvas) override;
  std::string role() const override { return side_role(side_); }
  bool enabled() const { return enabled_; }

 protected:
  virtual bool overlay_open() const = 0;
  virtual void play() = 0;
  virtual int shown_look() const = 0;
  App& app_;
  AlertSide side_;

 private:
  bool enabled_ = false;
};

class OverlayEffectButton : public OverlayPlayButton {
 public:
  using OverlayPlayButton::OverlayPlayButton;
  const char* type_name() const override { return "OverlayEffectButton"; }

 protected:
  bool overlay_open() const override;
  void play() override;
  int shown_look() const override;
};

class CandidateCheckButton : public OverlayPlayButton {
 public:
  using OverlayPlayButton::OverlayPlayButton;
  const char* type_name() const override { return "CandidateCheckButton"; }

 protected:
  bool overlay_open() const override;
  void play() override;
  int shown_look() const override;
};

class StopVibrationButton : public Component {
 public:
  explicit StopVibrationButton(App& app);
  void on_press() override;
  const char* type_name() const override { return "StopVibrationButton"; }

 private:
  App& app_;
};

// The balance, so that the gold rules can be read off the screen.
class GoldBalanceChip : public Component {
 public:
  explicit GoldBalanceChip(App& app);
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "GoldBalanceChip"; }

 private:
  App& app_;
};

// The number badge the current-choice buttons draw their number on.
void draw_number_badge(Canvas& canvas, const ImageLibrary& images, double x, double y, const std::string& text);

}  // namespace qv
