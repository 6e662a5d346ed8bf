// The stopwatch's part of its screen (room_stopw): the reading in flip digits. The screen
// catalogue puts it on a clock-type screen, after the master clock and the controller.
#pragma once

namespace qv {

class App;

void build_stopwatch_screen(App& app);

}  // namespace qv
