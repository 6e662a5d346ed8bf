/*
 * Turns the running second counts into the hour, minute and second fields on display, and steps
 * the state that decides whether clock hours are shown in 12-hour form.
 */
#include "clock/time_format.h"

#include <cmath>

#include "core/app_state.h"

namespace qv {

// Each part is the remainder of a floored division. For -50 the hours use -50 + 86400 = 86350,
// giving 23; the minutes use 3550, giving 59; the seconds use 10. A stopwatch at 90000 wraps past
// the day to 1:00:00.
HourMinuteSecond break_down(double x) {
  HourMinuteSecond out;
  out.hours = std::floor((x - 86400 * std::floor(x / 86400)) / 3600);
  out.minutes = std::floor((x - 3600 * std::floor(x / 3600)) / 60);
  out.seconds = std::floor(x - 60 * std::floor(x / 60));
  return out;
}

void time_breakdown(AppState& st) {
  const HourMinuteSecond clock = break_down(st.new_ss);
  st.cF_hh = clock.hours;
  st.cF_mm = clock.minutes;
  st.cF_ss = clock.seconds;
  const HourMinuteSecond timer = break_down(st.timer_ss);
  st.cF_timer_hh = timer.hours;
  st.cF_timer_mm = timer.minutes;
  st.cF_timer_ss = timer.seconds;
  const HourMinuteSecond stop = break_down(st.stop_ss);
  st.cF_stop_hh = stop.hours;
  st.cF_stop_mm = stop.minutes;
  st.cF_stop_ss = stop.seconds;
}

void hour_format_pass(AppState& st, bool resets_on_zero) {
  if (near(st.count_hour24, 0)) {
    if (resets_on_zero) {
      // Without this reset, a state set straight from 1 to 0 keeps the offset of -12, and hours
      // stay in 12-hour form.
      st.number_hour24 = 0;
      st.ampm = 0;
    }
  } else if (near(st.count_hour24, 1)) {
    st.number_hour24 = -12;
    st.ampm = 1;
  } else if (near(st.count_hour24, 2)) {
    // Raised rather than zeroed: state 2 is only entered from state 1, where it is -12.
    st.number_hour24 += 12;
    st.count_hour24 = 0;
    st.ampm = 0;
  }
  // Any other non-zero state settles at 1; a 3, for instance, gets its offset of -12 only on the
  // next pass.
  if (!near(st.count_hour24, 0)) st.count_hour24 = 1;
}

double display_hour(const AppState& st, double hour) {
  // With an offset of -12, 15 shows as 3, while 12 and 0 stay unchanged.
  return hour > 13 - kEpsilon ? hour + st.number_hour24 : hour;
}

double display_hour(const AppState& st) { return display_hour(st, st.cF_hh); }

}  // namespace qv
