#include "timer/timer_screen.h"

#include "core/app.h"
#include "display/digit_layout.h"
#include "display/layout.h"
#include "timer/timer_controls.h"
#include "timer/timer_model.h"

namespace qv {

void build_timer_screen(App& app) {
  using M = DigitMember;
  place_triple(app, M::TimerHourTens, M::TimerHourOnes, M::TimerMinuteTens, M::TimerMinuteOnes, M::TimerSecondsTens,
               M::TimerSecondsOnes, layout::kCountTop);
  // A stored position outside a knob's travel is its nearer end before any knob stands on it.
  timer_clamp_preset(app.state);
  // The row, and with its start control the set-up while the timer is being set.
  app.rt.create<TimerPanel>(layout::kPanelX, layout::kPanelY, app);
}

}  // namespace qv
