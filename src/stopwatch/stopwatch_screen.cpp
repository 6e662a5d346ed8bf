#include "stopwatch/stopwatch_screen.h"

#include "core/app.h"
#include "display/digit_layout.h"
#include "display/layout.h"
#include "stopwatch/stopwatch_controls.h"

namespace qv {

namespace {

// The lap button in the bottom-left corner, under the left thumb and clear of the mode bar
// (x 298..982); the clear button beside the lap-list button in the bottom-right corner,
// away from the lap button, so a lap tap that misses never empties the book.
constexpr double kLapX = 120, kLapY = 624;
constexpr double kClearX = 1224, kClearY = 662;

}  // namespace

void build_stopwatch_screen(App& app) {
  using M = DigitMember;
  place_triple(app, M::StopwatchHourTens, M::StopwatchHourOnes, M::StopwatchMinuteTens, M::StopwatchMinuteOnes,
               M::StopwatchSecondsTens, M::StopwatchSecondsOnes, layout::kCountTop);
  app.rt.create<StopwatchPanel>(layout::kPanelX, layout::kPanelY, app);
  app.rt.create<LapButton>(kLapX, kLapY, app);
  app.rt.create<ClearLapsButton>(kClearX, kClearY, app);
}

void ensure_lap_list_button(App& app) {
  if (!app.rt.exists<LapListButton>())
    app.rt.create<LapListButton>(layout::kLapListButtonX, layout::kLapListButtonY, app);
}

}  // namespace qv
