// What the stopwatch subsystem puts on screens: the catalogue calls these.
#pragma once

namespace qv {

class App;
namespace kit {
struct GroupMember;
}

// room_stopw's controls: the host of the start / pause / reset row, the lap button and the
// clear button. The catalogue places the digits, the clock and the controller.
void build_stopwatch_controls(App& app);

// The lap-list button of the stopwatch screen, at its fixed place, unless one is there.
void ensure_lap_list_button(App& app);

// The whole lap list screen. `mode_bar` is the clock screens' mode bar, which this screen
// shows on request without the rest of the control bar.
void build_room_lap(App& app, const kit::GroupMember& mode_bar);

}  // namespace qv
