// The two hourly schedules, chime and vibration: one entry per hour index 0..24 in the
// state record, each stored in a settings file of its own. Plain functions on AppState and
// the settings store, so the rules hold without a screen.
#pragma once
#include <string>

namespace qv {

struct AppState;
class SettingsStore;

enum class Schedule { Chime, Vibration };

inline constexpr int kHourEntries = 25;  // hour indices 0..24; 24 never matches an hour
inline constexpr int kHourLabels = 24;   // labels "00".."23"

// The entry of hour index `index` (clamped to 0..24).
double& hour_entry(AppState& st, Schedule s, int index);
double hour_entry(const AppState& st, Schedule s, int index);
// Its field name: "time_on8", "vibrate_time_on8".
std::string hour_field(Schedule s, int index);

// One press of the entry's toggle: 0 becomes 1, 1 (or anything above) becomes 0, and the
// entry's file is written at once. Returns whether the write succeeded; the entry keeps
// its new value either way.
bool toggle_hour(AppState& st, SettingsStore& store, Schedule s, int index);

// The check image frame an entry shows: 1 (on) only for exactly 1, 0 for anything else.
int hour_check_frame(double entry);

}  // namespace qv
