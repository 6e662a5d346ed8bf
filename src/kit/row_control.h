// The controls of a control row (the stopwatch's and the timer's start / pause or stop /
// reset): pop-in controls with a pill-sized touch area around their position, acting on a
// release, showing the frame of their image number as it stood when they were created.
//
// A row is an on-demand group (kit/on_demand_group.h) whose host places the three members
// at the offsets below; each control re-creates itself in place after its tap.
#pragma once

#include "kit/pop_in_control.h"

namespace qv::kit {

// Offsets of the row controls from their host: left, middle and right, 420 apart.
inline constexpr double kRowOffsetY = 518;
inline constexpr double kRowLeftX = 19, kRowMiddleX = 439, kRowRightX = 859;

class RowControl : public PopInControl {
 public:
  RowControl(ImageSetId set, const double& image_number);

 protected:
  double shown_frame() const override { return number_; }

 private:
  const double& number_;
};

}  // namespace qv::kit
