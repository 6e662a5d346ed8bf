#include "timer/timer_screen.h"

#include "display/digit_layout.h"
#include "display/layout.h"

namespace qv {

void build_timer_screen(App& app) {
  using M = DigitMember;
  place_triple(app, M::TimerHourTens, M::TimerHourOnes, M::TimerMinuteTens, M::TimerMinuteOnes, M::TimerSecondsTens,
               M::TimerSecondsOnes, layout::kCountTop);
  // The timer controls' host (TimerPanel) goes at (kPanelX, kPanelY) when it lands.
}

}  // namespace qv
