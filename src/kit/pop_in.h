// Pop-in: the short grow-and-settle a control plays every time it is created.
//
// Use: keep a PopIn in the control, call start(*this) from on_create and update(*this)
// from on_update. The horizontal scale then runs 1.1, 1.05, 1.0 and rests at exactly 1 on
// both axes. Re-creating the control in place (kit/recreate.h) replays it. PopInControl
// (kit/pop_in_control.h) does all of this for a tapped control.
#pragma once

namespace qv {
class Component;
}

namespace qv::kit {

class PopIn {
 public:
  static constexpr double kGrowStep = 0.1;
  static constexpr double kSettleStep = -0.05;
  static constexpr double kPeak = 1.1;

  // Scale 1 on both axes, growing.
  void start(Component& c);
  // One frame: the scale changes by the step; at the peak the step turns to settling, and
  // once the scale falls below 1 it is set to exactly 1 and stays there.
  void update(Component& c);

  double step() const { return step_; }
  bool settling() const { return settling_; }
  bool resting() const { return settling_ && step_ == 0; }

 private:
  double step_ = kGrowStep;
  bool settling_ = false;
};

}  // namespace qv::kit
