// The lap list screen (room_lap), whole: its clock, controller, list and buttons.
#pragma once

namespace qv {

class App;

void build_lap_screen(App& app);

}  // namespace qv
