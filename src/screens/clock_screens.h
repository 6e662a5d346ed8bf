// Clock-type screens: every one holds one MasterClock on the bar row and one controller; the
// subsystem whose screen it is adds the rest (its digits, its controls).
//
// clock_screen<kind, build> is the builder of such a screen: the master clock first (the
// colours it unpacks are in place when the controller sets the background), then the
// controller of `kind`, then `build`, the subsystem's part.
#pragma once
#include "screens/controllers.h"

namespace qv {

class App;

// The MasterClock and the controller of a clock-type screen.
void clock_screen_frame(App& app, ControllerKind kind);

template <ControllerKind kind, void (*build)(App&)>
void clock_screen(App& app) {
  clock_screen_frame(app, kind);
  build(app);
}

// The screens' own: the whole plain clock screen (main_room, which also hosts start-up), the
// parts of the clock with seconds and of the clock with date and weekday, and the whole
// analog clock screen.
void build_main_screen(App& app);
void build_seconds_screen(App& app);
void build_date_screen(App& app);
void build_analog_screen(App& app);

}  // namespace qv
