#include "stopwatch/builders.h"

#include "clock/master_clock.h"
#include "core/app.h"
#include "kit/on_demand_group.h"
#include "stopwatch/lap_list.h"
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

// room_lap. The top row holds the bar button on the left, the mode bar when asked for
// (centred, as on the clock screens) and the screenshot button on the right; the rows
// begin below it (150 under the list's top) in two columns centred on the screen, and the
// saving indicator shows at the bottom centre (+640, +600 from the controller).
constexpr double kLapTopRowY = 62;
constexpr double kLapControllerX = 49, kLapControllerY = kLapTopRowY;
constexpr double kLapListX0 = 340;
constexpr double kLapBarX = 80, kScreenshotX = 1200;
// The list takes presses between the two corner buttons, over the whole height.
constexpr Rect kLapListArea{140, 0, 1000, 720};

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
  Runtime& rt = app.rt;
  // The clock goes on counting here (the stopwatch keeps running while its laps are read),
  // but the screen's bar is the controller's: the clock's tap areas are empty and it hosts
  // no control bar of its own.
  rt.create<LapTapArea>(0, 0, app, Rect{});
  rt.create<LapMasterClock>(0, 0, app, Rect{}, /*hosts_bar=*/false);
  rt.create<LapScreenController>(kLapControllerX, kLapControllerY, app, mode_bar);
  rt.create<LapList>(kLapListX0, 0, app, kLapListArea);
  rt.create<LapBarButton>(kLapBarX, kLapTopRowY, app);
  rt.create<ScreenshotButton>(kScreenshotX, kLapTopRowY, app);
}

}  // namespace qv
