#include "stopwatch/lap_screen.h"

#include "clock/control_bar.h"
#include "clock/master_clock.h"
#include "core/app.h"
#include "stopwatch/lap_list.h"

namespace qv {

namespace {

// The top row holds the bar button on the left, the mode bar when asked for (centred, as
// on the clock screens) and the screenshot button on the right. The rows begin below it
// (150 under the list's top) in two columns centred on the screen; the saving indicator
// shows at the bottom centre (+640, +600 from the controller).
constexpr double kTopRowY = 62;
constexpr double kControllerX = 49, kControllerY = kTopRowY;
constexpr double kListX = 340;
constexpr double kBarButtonX = 80, kScreenshotX = 1200;
// The list takes presses between the two corner buttons, over the whole height.
constexpr Rect kListArea{140, 0, 1000, 720};

}  // namespace

void build_lap_screen(App& app) {
  Runtime& rt = app.rt;
  // The clock goes on counting here (the stopwatch keeps running while its laps are read),
  // but the screen's bar is the controller's: the clock's tap areas are empty and it hosts
  // no control bar of its own.
  rt.create<LapTapArea>(0, 0, app, Rect{});
  rt.create<LapMasterClock>(0, 0, app, Rect{}, /*hosts_bar=*/false);
  const kit::GroupMember* mode_bar = control_bar(app).find(kModeBarMember);
  rt.create<LapScreenController>(kControllerX, kControllerY, app, mode_bar ? *mode_bar : kit::GroupMember{});
  rt.create<LapList>(kListX, 0, app, kListArea);
  rt.create<LapBarButton>(kBarButtonX, kTopRowY, app);
  rt.create<ScreenshotButton>(kScreenshotX, kTopRowY, app);
}

}  // namespace qv
