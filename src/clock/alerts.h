// The hourly chime and vibration, and the timer alarm. Both run inside the clock update.
#pragma once

namespace qv {

class App;

inline constexpr int kChimeSoundId = 1;
inline constexpr int kTimerAlarmSoundId = 2;

// Fires in the one tick frame in which the count leaves h:00:00 of a scheduled hour
// (cF_* still hold the previous draw's breakdown, s is 0 right after a tick).
void hourly_alerts(App& app);

// Rings (or vibrates) when the timer's breakdown reads 00:00:00 while it runs, then stops
// it; while stopped it only keeps timer_s and timer_buttona at 0.
void timer_alarm(App& app);

}  // namespace qv
