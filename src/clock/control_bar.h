// Showing and hiding the control bar (the members the screens layer registers in
// App::bar_members) and the banner that comes with it.
#pragma once

namespace qv {

class App;

// Show, idle count, hide, idle count. `intertime` is the hosting clock component's idle
// counter; (x, y) its position, which the members are placed relative to.
void control_bar_step(App& app, double& intertime, double x, double y);

// The clock face's tap: flips the bar's wanted state and its idle arming, and makes the
// stopwatch and timer controls follow the bar.
void tap_toggle(App& app);

// Frames of idle counting (2 per frame) after which the bar hides: 10 seconds.
inline double idle_hide_limit(double fps) { return 20 * fps; }

}  // namespace qv
