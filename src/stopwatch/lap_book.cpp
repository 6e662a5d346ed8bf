/*
 * Stores stopwatch readings in four parallel arrays of the state record, slots counted from 1, and
 * copies them out with their row texts.
 */
#include "stopwatch/lap_book.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"

namespace qv {

namespace {

int slot_index(double v) {
  if (!std::isfinite(v)) return 0;
  // Clamped before the cast, because converting an out-of-range double to int is undefined.
  return static_cast<int>(std::clamp(std::round(v), 0.0, double(kLapSlots)));
}

}  // namespace

int LapBook::count() const { return slot_index(st_.stop_lap); }

Lap LapBook::slot(int n) const {
  n = std::clamp(n, 1, kLapSlots);
  return {st_.stop_hr_lap[n], st_.stop_mm_lap[n], st_.stop_ss_lap[n], st_.stop_s_lap[n]};
}

void LapBook::record() {
  AppState& st = st_;
  if (near(st.stop_lap, 0)) st.abcde = 0;
  // Adds 0 once the flag is set: lap 100 takes the count from 99 to 100 and sets it, so lap 101
  // overwrites slot 100.
  st.stop_lap += 1 - st.abcde;
  if (st.stop_lap > 99 + kEpsilon) st.abcde = 1;
  const int n = std::max(1, slot_index(st.stop_lap));
  st.stop_hr_lap[n] = st.cF_stop_hh;
  st.stop_mm_lap[n] = st.cF_stop_mm;
  st.stop_ss_lap[n] = st.cF_stop_ss;
  st.stop_s_lap[n] = st.stop_s;
}

void LapBook::clear() { st_.stop_lap = 0; }

void LapSnapshot::take(const AppState& st) {
  // Slots past the count are copied too, so the reader must apply the count.
  for (int i = 0; i < kLapSlots; ++i) {
    const int n = i + 1;
    laps[i] = {st.stop_hr_lap[n], st.stop_mm_lap[n], st.stop_ss_lap[n], st.stop_s_lap[n]};
    rows[i] = lap_row_text(i + 1, laps[i]);
  }
}

std::string lap_row_text(int n, const Lap& lap) {
  // The epsilon keeps a 47 stored a hair low from being floored to 46.
  const double tenths = std::isfinite(lap.hundredths) ? std::floor(lap.hundredths + kEpsilon) / 10 : 0;
  return number_text(n) + ".  " + number_text(lap.hours) + "'  " + number_text(lap.minutes) + "'  " +
         number_text(lap.seconds) + "''  " + number_text(tenths);
}

std::string lap_count_text(double stop_lap) { return number_text(stop_lap) + "/100"; }

}  // namespace qv
