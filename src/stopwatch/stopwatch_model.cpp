/*
 * Turns each tap into field writes on the state record, and derives the run state from the run
 * request and the reading instead of storing it.
 */
#include "stopwatch/stopwatch_model.h"

#include "core/app_state.h"
#include "kit/image_counter.h"

namespace qv {

void stopwatch_start(AppState& st) {
  st.stop_buttona = 1;
  kit::advance_image_number(st.stop_B);
}

void stopwatch_pause(AppState& st) {
  st.stop_buttona = 0;
  kit::advance_image_number(st.stop_C);
}

void stopwatch_reset(AppState& st) {
  st.stop_ss = 0;
  st.stop_s = 0;
  st.stop_countstart = 0;
  st.stop_buttona = 0;
  kit::advance_image_number(st.stop_B);
}

StopwatchRun stopwatch_run(const AppState& st) {
  if (truthy(st.stop_buttona)) return StopwatchRun::Running;
  // Either part above kEpsilon counts as a reading, so a pause at exactly zero reports Zero, not
  // Paused.
  if (st.stop_ss > kEpsilon || st.stop_s > kEpsilon) return StopwatchRun::Paused;
  return StopwatchRun::Zero;
}

}  // namespace qv
