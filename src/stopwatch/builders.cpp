#include "stopwatch/builders.h"

#include "core/app.h"
#include "stopwatch/stopwatch_controls.h"

namespace qv {

namespace {

// The row's host: its controls stand at +19 / +439 / +859, +518, which puts their centres
// at x 220, 640 and 1060 on y 515, between the digits (bottom 448) and the mode bar (578).
constexpr double kPanelX = 201, kPanelY = -3;
// The lap button in the bottom-left corner, under the left thumb and clear of the mode
// bar (x 298..982); the clear button beside the lap-list button in the bottom-right
// corner, away from the lap button so that a miss never empties the book.
constexpr double kLapX = 120, kLapY = 624;
constexpr double kClearX = 1224, kClearY = 662;
constexpr double kLapListX = 1132, kLapListY = 579;

}  // namespace

void build_stopwatch_controls(App& app) {
  app.rt.create<StopwatchPanel>(kPanelX, kPanelY, app);
  app.rt.create<LapButton>(kLapX, kLapY, app);
  app.rt.create<ClearLapsButton>(kClearX, kClearY, app);
}

void ensure_lap_list_button(App& app) {
  if (!app.rt.exists<LapListButton>()) app.rt.create<LapListButton>(kLapListX, kLapListY, app);
}

void build_room_lap(App& app, const kit::GroupMember& mode_bar) {
  (void)app;
  (void)mode_bar;
}

}  // namespace qv
