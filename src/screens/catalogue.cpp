// The screen catalogue: one {id, builder} row per screen, and nothing else.
//
// How a subsystem adds its screen:
//  1. In its own folder (src/<subsystem>/), export the builder from a header, e.g.
//       // src/alerts/alert_screens.h
//       void build_time_room(App& app);
//     The builder creates the screen's components (laying out digits with
//     display/digit_layout.h and display/layout.h); it includes nothing from screens/.
//  2. Add one row below. A clock-type screen (one with a MasterClock and a controller)
//     wraps the subsystem's part as clock_screen<ControllerKind::..., build_...>, and its
//     controller kind is one more row in controllers.cpp's table; a settings screen wraps
//     it as settings_screen<kTitle, build_...> (screens/settings_frame.h); any other
//     screen's row names its builder as it is.
// The screen id comes from core/screen_ids.h. Nothing else in the tree needs an edit.
#include "screens/catalogue.h"

#include "alerts/alert_screens.h"
#include "alerts/effects.h"
#include "appearance/colour_screens.h"
#include "core/app.h"
#include "core/screen_ids.h"
#include "display/digit_shading.h"
#include "rewards/rewards.h"
#include "screens/clock_screens.h"
#include "screens/mode_bar.h"
#include "screens/settings_frame.h"
#include "screens/settings_menu.h"
#include "stopwatch/lap_screen.h"
#include "stopwatch/stopwatch_screen.h"
#include "timer/timer_screen.h"

namespace qv {

namespace {

struct ScreenRow {
  const char* id;
  void (*build)(App&);
};

using K = ControllerKind;
const ScreenRow kScreens[] = {
    {screen::kMainRoom, build_main_screen},
    {screen::kRoomSec, clock_screen<K::Seconds, build_seconds_screen>},
    {screen::kRoomMonyoil, clock_screen<K::Date, build_date_screen>},
    {screen::kRoomStopw, clock_screen<K::Stopwatch, build_stopwatch_screen>},
    {screen::kRoomTimer, clock_screen<K::Timer, build_timer_screen>},
    {screen::kRoomAnalog, build_analog_screen},
    {screen::kRoomLap, build_lap_screen},
    {screen::kTimeRoom, settings_screen<kTimeRoomTitle, build_time_room>},
    {screen::kTimeVibrateRoom, settings_screen<kTimeVibrateRoomTitle, build_time_vibrate_room>},
    {screen::kColorRoom, settings_screen<kColorRoomTitle, build_color_room>},
    {screen::kFlipColorRoom, settings_screen<kColorRoomTitle, build_flip_color_room>},
    {screen::kVibrateRoom, settings_screen<kVibrateRoomTitle, build_vibrate_room>},
    {screen::kBeepRoom, settings_screen<kBeepRoomTitle, build_beep_room>},
};

}  // namespace

void register_screens(App& app) {
  digit_shader(app.rt.canvas());
  register_rewards(app);
  register_alerts(app);
  register_mode_bar(app);
  register_settings_menu(app);
  for (const ScreenRow& s : kScreens) {
    app.rt.register_screen(s.id, [&app, build = s.build](Runtime&) { build(app); });
  }
}

}  // namespace qv
