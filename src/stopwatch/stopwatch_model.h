// The stopwatch's operations on the state record, apart from any component: what the
// start, pause and reset controls write. Counting itself is the clock engine's.
#pragma once

namespace qv {

struct AppState;

// Each tap advances an image number (kit/image_counter.h).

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
