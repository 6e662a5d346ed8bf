#include "kit/pop_in.h"

#include "kit/tolerance.h"
#include "runtime/component.h"

namespace qv::kit {

void PopIn::start(Component& c) {
  c.xscale = c.yscale = 1;
  step_ = kGrowStep;
  settling_ = false;
}

// The checks test the horizontal scale only; the vertical one follows it.
void PopIn::update(Component& c) {
  c.xscale += step_;
  c.yscale += step_;
  if (c.xscale >= kPeak - kTolerance && !settling_) {
    step_ = kSettleStep;
    settling_ = true;
  }
  if (!is(c.xscale, kPeak) && !settling_) step_ = kGrowStep;
  if (c.xscale < 1 - kTolerance && settling_) {
    step_ = 0;
    c.xscale = c.yscale = 1;
  }
}

}  // namespace qv::kit
