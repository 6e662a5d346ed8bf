#include "stopwatch/stopwatch_screen.h"

#include "core/app.h"
#include "display/digit_layout.h"
#include "display/layout.h"
#include "stopwatch/stopwatch_controls.h"

namespace qv {

namespace {

// The lap button in the bottom-left corner, under the left thumb and clear of the mode bar
// (x 298..982). The clear button beside the lap count in the top-right corner, under the
// right thumb but far from the lap button, so that a lap tap that misses never empties
// the book.
constexpr double kLapX = 110, kLapY = 620;
constexpr double kClearX = 1062, kClearY = 119;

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
