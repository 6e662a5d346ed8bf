// Image numbers of tapped controls. A control shows the frame of its image set whose number
// equals its counter when it is created; a tap advances the counter and re-creates the
// control in place (kit/recreate.h), so the new frame shows with a fresh pop-in.
//
// Use: kit::advance_image_number(st.stop_B) in the tap handler, before re-creating.
#pragma once

#include "kit/tolerance.h"

namespace qv::kit {

// Add 1; above 2 the number wraps to 1. From 0 it runs 1, 2, 1, 2, ... and never returns to 0.
inline void advance_image_number(double& n) {
  n += 1;
  if (n > 2 + kTolerance) n = 1;
}

// The three-state form (off, one, two, off, ...): above 2 the number wraps to 0. True when
// it wrapped, so the caller can clear what goes with it.
inline bool advance_wrapping_to_zero(double& n) {
  n += 1;
  if (n <= 2 + kTolerance) return false;
  n = 0;
  return true;
}

}  // namespace qv::kit
