// The stopwatch's part of its screen (room_stopw): the reading in flip digits, the start /
// pause / reset row with its host, the lap button and the clear button. The screen
// catalogue puts it on a clock-type screen, after the master clock and the controller.
#pragma once

namespace qv {

class App;

void build_stopwatch_screen(App& app);

// The lap-list button at its fixed place (1132, 579), unless one is there; the stopwatch
// controller calls it once laps exist.
void ensure_lap_list_button(App& app);

}  // namespace qv
