#include "stopwatch/stopwatch_screen.h"

#include "display/digit_layout.h"
#include "display/layout.h"

namespace qv {

void build_stopwatch_screen(App& app) {
  using M = DigitMember;
  place_triple(app, M::StopwatchHourTens, M::StopwatchHourOnes, M::StopwatchMinuteTens, M::StopwatchMinuteOnes,
               M::StopwatchSecondsTens, M::StopwatchSecondsOnes, layout::kCountTop);
  // The stopwatch controls' host (StopwatchPanel) goes at (kPanelX, kPanelY) when it lands.
}

}  // namespace qv
