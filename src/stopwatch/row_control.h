// A row of three on-demand controls under a clock's digits (the stopwatch's start / pause /
// reset, the timer's alike): where its controls stand from the row's host, and the control
// itself, a kit PopInControl with a pill-sized touch area that shows the frame of its image
// number. The host creates the three as a kit::OnDemandGroup (see StopwatchPanel).
#pragma once

#include "art/geometry.h"
#include "kit/pop_in_control.h"

namespace qv {

// Where the row controls stand from their host, 420 apart (the stopwatch: reset, start,
// pause).
inline constexpr double kRowOffsetY = 518;
inline constexpr double kRowLeftX = 19, kRowMiddleX = 439, kRowRightX = 859;

// A control of a row: a pill-sized touch area around its position, taps released on it,
// and the frame of its image number as it stood at its creation.
class RowControl : public kit::PopInControl {
 public:
  // `image_number` is the state field whose value, at each creation, picks the frame.
  RowControl(ImageSetId set, const double& image_number)
      : kit::PopInControl(set, {-art::kRowControlWidth / 2, -art::kRowControlHeight / 2, art::kRowControlWidth,
                                art::kRowControlHeight}),
        number_(image_number) {
    depth = -10;  // in front of the clock face's tap area
  }

 protected:
  double shown_frame() const override { return number_; }

 private:
  const double& number_;
};

}  // namespace qv
