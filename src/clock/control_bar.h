// Showing and hiding the control bar and the banner that comes with it, and the other
// on-demand group the clock screens host (the colour picker).
#pragma once
#include "kit/on_demand_group.h"

namespace qv {

class App;

// The two groups, each in the app's slot of its own type.
struct ControlBarGroup : kit::OnDemandGroup {};
struct ColourPickerGroup : kit::OnDemandGroup {};

// The control bar's members, in creation order. The screens layer adds the mode bar and the
// settings menu; the bar is shown and hidden only as a whole.
kit::OnDemandGroup& control_bar(App& app);
// The mode bar's member of the control bar; the lap list shows it alone.
inline constexpr const char* kModeBarMember = "mode bar";

// The colour picker of the clock screens, created at (250, 160) while bgc_button_react is
// true and removed while it is false. The appearance layer adds it; empty, nothing happens.
kit::OnDemandGroup& colour_picker(App& app);

// Show, idle count, hide, idle count. `intertime` is the hosting clock component's idle
// counter; (x, y) its position, which the members are placed relative to.
void control_bar_step(App& app, double& intertime, double x, double y);

// The colour picker's show or hide, run at the end of the clock's update.
void colour_picker_step(App& app);

// The clock face's tap: flips the bar's wanted state and its idle arming, and makes the
// stopwatch and timer controls follow the bar.
void tap_toggle(App& app);

// Frames of idle counting (2 per frame) after which the bar hides: 10 seconds.
inline double idle_hide_limit(double fps) { return 20 * fps; }

}  // namespace qv
