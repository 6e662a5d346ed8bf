/*
 * Finds, names and flips the hourly entries of both schedules; the entry and its field name clamp
 * the index alike, so a toggle writes the file of the entry it changed.
 */
#include "alerts/schedule.h"

#include <algorithm>

#include "core/app_state.h"
#include "core/settings_store.h"

namespace qv {

namespace {
// An index of -1 becomes 0 and 30 becomes 24, so no lookup leaves the family.
int clamp_index(int index) { return std::clamp(index, 0, kHourEntries - 1); }
}  // namespace

double& hour_entry(AppState& st, Schedule s, int index) {
  auto& family = s == Schedule::Chime ? st.time_on : st.vibrate_time_on;
  return family[static_cast<size_t>(clamp_index(index))];
}

double hour_entry(const AppState& st, Schedule s, int index) {
  const auto& family = s == Schedule::Chime ? st.time_on : st.vibrate_time_on;
  return family[static_cast<size_t>(clamp_index(index))];
}

std::string hour_field(Schedule s, int index) {
  return (s == Schedule::Chime ? "time_on" : "vibrate_time_on") + std::to_string(clamp_index(index));
}

bool toggle_hour(AppState& st, SettingsStore& store, Schedule s, int index) {
  double& entry = hour_entry(st, s, index);
  entry += 1;
  // The margin keeps a sum a hair over 1 from wrapping: 0 goes to 1 and stays, 1 goes to 2 and
  // returns to 0.
  if (entry > 1 + kEpsilon) entry = 0;
  return store.save(st, hour_field(s, index));
}

int hour_check_frame(double entry) { return near(entry, 1) ? 1 : 0; }

}  // namespace qv
