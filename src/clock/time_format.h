// The displayed time fields and the 12/24-hour form of the clock hour.
#pragma once

namespace qv {

struct AppState;

struct HourMinuteSecond {
  double hours = 0;    // 0..23 (whole hours modulo a day)
  double minutes = 0;  // 0..59
  double seconds = 0;  // 0..59
};

// Splits a seconds count with floor rounding, so a negative count wraps as a clock does
// (-50 gives 23:59:10).
HourMinuteSecond break_down(double count);

// Writes cF_hh/mm/ss from new_ss, cF_timer_* from timer_ss and cF_stop_* from stop_ss, in
// that order.
void time_breakdown(AppState& st);

// One step of the hour-format state machine (count_hour24, number_hour24, ampm). Every
// component that shows a clock hour runs it before using the hour; `resets_on_zero` marks
// the components that drop a leftover 12-hour offset when the state is 0.
void hour_format_pass(AppState& st, bool resets_on_zero);

// The clock hour as shown: hours 13 to 23 take the offset, 0 to 12 stay as they are.
double display_hour(const AppState& st, double hour);
// The same for the clock hour of the last breakdown (cF_hh).
double display_hour(const AppState& st);

}  // namespace qv
