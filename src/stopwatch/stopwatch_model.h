// The stopwatch's operations on the state record, apart from any component: what the
// start, pause and reset controls write. Counting itself is the clock engine's.
#pragma once

namespace qv {

struct AppState;

// An image number of a control: add 1, and above 2 wrap to 1, so from 0 it runs 1, 2, 1, 2.
void advance_image_number(double& number);

// Run request 1; the start control's tap also advances the reset control's image number.
void stopwatch_start(AppState& st);
// Run request 0 with the reading kept; advances the pause control's image number.
void stopwatch_pause(AppState& st);
// Stop and zero, the per-frame increment included, so the tick of the same frame adds
// nothing and the reading is exactly zero; advances the reset control's image number.
void stopwatch_reset(AppState& st);

enum class StopwatchRun { Zero, Running, Paused };
StopwatchRun stopwatch_run(const AppState& st);

}  // namespace qv
