/*
 * Converts knob positions to units and seconds and back through one table of geometries, and
 * applies the start, stop and reset taps to the state record. Conversions from a position clamp it
 * first, so a stored position of any value gives a unit in range. The flags gkgkgk and
 * timer_buttona together encode the run state that timer_run reads back.
 */
#include "timer/timer_model.h"

#include <algorithm>
#include <cmath>

#include "core/settings_store.h"
#include "kit/image_counter.h"

namespace qv {

namespace {

using S = AppState;
// In TimerUnit order. 23 hours at 15 pixels take 345 of the hour track; 59 minutes or
// seconds at 6 pixels take 354.
const KnobGeometry kKnobs[kTimerUnits] = {
    {TimerUnit::Hours, 55, 345, 15, 23, 3600, &S::timer_plus_hh, &S::hh_timer_save},
    {TimerUnit::Minutes, 463, 354, 6, 59, 60, &S::timer_plus_mm, &S::mm_timer_save},
    {TimerUnit::Seconds, 884, 354, 6, 59, 1, &S::timer_plus_ss, &S::ss_timer_save},
};

}  // namespace

const KnobGeometry& knob_geometry(TimerUnit unit) { return kKnobs[static_cast<int>(unit)]; }
const KnobGeometry& knob_geometry(int index) { return kKnobs[std::clamp(index, 0, kTimerUnits - 1)]; }

double clamp_knob(const KnobGeometry& g, double x) {
  if (!(x >= g.track_x)) return g.track_x;  // also NaN
  return std::min(x, g.track_x + g.travel);
}

int knob_units(const KnobGeometry& g, double x) {
  // On the minute track x = 480 is 17 pixels in, and 17 / 6 = 2.83 rounds to 3 units, or 180
  // seconds.
  const double units = std::round((clamp_knob(g, x) - g.track_x) / g.px_per_unit);
  return std::clamp(static_cast<int>(units), 0, g.max_units);
}

double knob_seconds(const KnobGeometry& g, double x) { return knob_units(g, x) * g.unit_seconds; }

double knob_position(const KnobGeometry& g, int units) {
  return clamp_knob(g, g.track_x + std::clamp(units, 0, g.max_units) * g.px_per_unit);
}

void timer_clamp_preset(AppState& st) {
  for (const KnobGeometry& g : kKnobs) st.*g.save = clamp_knob(g, st.*g.save);
}

double timer_preset_seconds(const AppState& st) {
  double sum = 0;
  for (const KnobGeometry& g : kKnobs) sum += knob_seconds(g, st.*g.save);
  return sum;
}

void timer_start(AppState& st) {
  st.timer_buttona = 1;
  st.gkgkgk = 1;
  kit::advance_image_number(st.timer_B);
}

void timer_reset(AppState& st) {
  st.timer_buttona = 0;
  st.gkgkgk = 0;
  kit::advance_image_number(st.timer_B);
}

void timer_stop(AppState& st) {
  st.timer_buttona = 0;
  kit::advance_image_number(st.timer_C);
}

bool timer_save_preset(const AppState& st, SettingsStore& settings) {
  bool ok = true;
  // save stands before the && so that a failed field does not keep the later ones from being
  // written; ok still ends false.
  for (const char* field : {"hh_timer_save", "mm_timer_save", "ss_timer_save"}) ok = settings.save(st, field) && ok;
  return ok;
}

TimerRun timer_run(const AppState& st) {
  // Tested first, so Setting wins whatever timer_buttona holds. A stop leaves gkgkgk at 1 and
  // therefore gives Ended.
  if (!truthy(st.gkgkgk)) return TimerRun::Setting;
  return truthy(st.timer_buttona) ? TimerRun::Counting : TimerRun::Ended;
}

}  // namespace qv
