// The countdown timer's set-up and controls as operations on the state record, apart from
// any component: the knob geometry, the preset and what the start, stop and reset taps
// write. Counting down and the alarm at zero are the clock engine's.
#pragma once

#include "core/app_state.h"

namespace qv {

class SettingsStore;

enum class TimerUnit { Hours, Minutes, Seconds };

// One set-up knob. Positions are screen units along the row the knobs stand on; a knob's
// value is its distance from the start of its track in whole units, rounded to the nearest.
struct KnobGeometry {
  TimerUnit unit;
  double track_x;       // start of the track, and the knob's position at 0
  double travel;        // track_x .. track_x + travel is where the knob may stand
  double px_per_unit;
  int max_units;        // the value at the end of the travel
  double unit_seconds;  // seconds in one unit
  double AppState::*plus;  // the set-up field the knob publishes, in seconds
  double AppState::*save;  // the preset field: the knob's position
};

// Hours, minutes, seconds, in that order.
inline constexpr int kTimerUnits = 3;
const KnobGeometry& knob_geometry(TimerUnit unit);
const KnobGeometry& knob_geometry(int index);

// Every knob and track stands on this row.
inline constexpr double kSetupY = 135;

// The position limited to the knob's travel; anything that is not a number is the start.
double clamp_knob(const KnobGeometry& g, double x);
// The knob's value at a position (clamped first), in units and in seconds.
int knob_units(const KnobGeometry& g, double x);
double knob_seconds(const KnobGeometry& g, double x);
// Where the knob stands for a value.
double knob_position(const KnobGeometry& g, int units);

// Each preset position limited to its knob's travel, so that a hand-edited or absurd stored
// position is the nearer end: what the knob then shows and the next start writes.
void timer_clamp_preset(AppState& st);
// The time the preset positions give, in seconds.
double timer_preset_seconds(const AppState& st);

// The taps. Each advances an image number: start and reset timer_B, stop timer_C.
// Start: counting requested, set-up no longer wanted.
void timer_start(AppState& st);
// Not counting, set-up wanted again.
void timer_reset(AppState& st);
// Not counting; the set-up stays away, so the time left is lost.
void timer_stop(AppState& st);

// Writes the three preset positions, hours, minutes then seconds, each file in one atomic
// write. True when all three were written.
bool timer_save_preset(const AppState& st, SettingsStore& settings);

enum class TimerRun { Setting, Counting, Ended };
TimerRun timer_run(const AppState& st);

}  // namespace qv
