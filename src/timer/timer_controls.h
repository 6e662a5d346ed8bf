// The timer screen's controls: the host of the reset / start / stop row, the three row
// controls (and a start that leaves the stored preset alone), and the set-up: a track and a
// knob for each of hours, minutes and seconds, shown while the timer is being set.
#pragma once
#include <cstdint>

#include "kit/on_demand_group.h"
#include "kit/row_control.h"
#include "runtime/component.h"
#include "timer/timer_model.h"

namespace qv {

class App;

// The six set-up components, in creation order: each track, then its knob at the preset
// position. Kept in the app's slot of this type.
struct TimerSetupGroup : kit::OnDemandGroup {};
const kit::OnDemandGroup& timer_setup(App& app);
// Creates the set-up when it is wanted (gkgkgk 0) and none of it exists.
void create_timer_setup(App& app);
// Removes the set-up when all of it exists.
void remove_timer_setup(App& app);

// Shows, hides and times out the row (timer_react, timer_a); draws nothing of its own.
class TimerPanel : public Component {
 public:
  explicit TimerPanel(App& app);
  void on_create() override;
  void on_update() override;
  void on_draw(Canvas&) override {}
  const char* type_name() const override { return "TimerPanel"; }

  double intertime = 0;  // idle counter, 2 per frame while the timeout is armed

 private:
  App& app_;
  kit::OnDemandGroup row_;
};

// Starts the countdown, takes the set-up away and writes the preset.
class TimerStartButton : public kit::RowControl {
 public:
  explicit TimerStartButton(App& app);
  void on_create() override;
  void on_release() override;
  const char* type_name() const override { return "TimerStartButton"; }

 protected:
  // The start without its last step, the preset write.
  void start(bool save_preset);
  App& app_;
};

// A start that leaves the stored preset as it was; after its tap it is an ordinary start
// control. It counts as the row's start member.
class TimerStartButtonVariant : public TimerStartButton {
 public:
  using TimerStartButton::TimerStartButton;
  void on_release() override;
  const char* type_name() const override { return "TimerStartButtonVariant"; }
};

// Back to setting, with the knobs at the preset.
class TimerResetButton : public kit::RowControl {
 public:
  explicit TimerResetButton(App& app);
  void on_release() override;
  const char* type_name() const override { return "TimerResetButton"; }

 private:
  App& app_;
};

// Ends the countdown; the time left is lost.
class TimerStopButton : public kit::RowControl {
 public:
  explicit TimerStopButton(App& app);
  void on_release() override;
  const char* type_name() const override { return "TimerStopButton"; }

 private:
  App& app_;
};

// A set-up track: a plain image. A tap on it is a tap on the clock face behind; a drag
// that ends on it ends on its knob, which holds the pointer while it is held.
class TimerTrack : public Component {
 public:
  explicit TimerTrack(TimerUnit unit);
  void on_create() override;

 private:
  TimerUnit unit_;
};

class HourTrack : public TimerTrack {
 public:
  HourTrack() : TimerTrack(TimerUnit::Hours) {}
  const char* type_name() const override { return "HourTrack"; }
};
class MinuteTrack : public TimerTrack {
 public:
  MinuteTrack() : TimerTrack(TimerUnit::Minutes) {}
  const char* type_name() const override { return "MinuteTrack"; }
};
class SecondTrack : public TimerTrack {
 public:
  SecondTrack() : TimerTrack(TimerUnit::Seconds) {}
  const char* type_name() const override { return "SecondTrack"; }
};

// A set-up knob: dragged by the pointer, or moved 4 units per arrow-key press once it has
// been touched; it publishes its value and position while the timer is not counting.
class TimerSlider : public Component {
 public:
  static constexpr double kArrowStep = 4;

  TimerSlider(App& app, TimerUnit unit);
  void on_create() override;
  void on_press() override;
  void on_release() override {}
  void on_update() override;
  void on_key_down(Key key) override;
  void on_draw(Canvas& canvas) override;

  bool grabbed() const { return grabbed_; }
  bool keyboard_selected() const { return keyboard_selected_; }
  const KnobGeometry& geometry() const { return geometry_; }
  // Where a finger takes the knob, around its position (at least 48 x 48).
  Rect knob_area() const;

 protected:
  virtual bool track_exists() const = 0;

 private:
  void grab();
  bool another_is_grabbed() const;

  App& app_;
  const KnobGeometry& geometry_;
  bool grabbed_ = false;
  bool keyboard_selected_ = false;
  int arrow_presses_ = 0;  // right minus left, since the last update
};

class HourSlider : public TimerSlider {
 public:
  explicit HourSlider(App& app) : TimerSlider(app, TimerUnit::Hours) {}
  const char* type_name() const override { return "HourSlider"; }

 protected:
  bool track_exists() const override;
};
class MinuteSlider : public TimerSlider {
 public:
  explicit MinuteSlider(App& app) : TimerSlider(app, TimerUnit::Minutes) {}
  const char* type_name() const override { return "MinuteSlider"; }

 protected:
  bool track_exists() const override;
};
class SecondSlider : public TimerSlider {
 public:
  explicit SecondSlider(App& app) : TimerSlider(app, TimerUnit::Seconds) {}
  const char* type_name() const override { return "SecondSlider"; }

 protected:
  bool track_exists() const override;
};

}  // namespace qv
