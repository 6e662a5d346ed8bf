// The timer's part of its screen (room_timer): the remaining time in flip digits, the reset /
// start / stop row with its host and, while the timer is being set, the three knobs. The screen
// catalogue puts it on a clock-type screen, after the master clock and the controller.
#pragma once

namespace qv {

class App;

void build_timer_screen(App& app);

}  // namespace qv
