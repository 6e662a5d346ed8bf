// PLACEHOLDER: stands in for the clock engine until it lands. The hour-format pass follows
// its documented steps so that the screens can be exercised; MasterClock does nothing.
#include "clock/master_clock.h"
#include "clock/time_format.h"
#include "core/app.h"

namespace qv {

MasterClock::MasterClock(App& app) : app_(app) {
  (void)app_;
  pointer_events = kPointerRelease;
}

void hour_format_pass(AppState& st, bool reset_on_zero) {
  if (near(st.count_hour24, 0)) {
    if (reset_on_zero) {
      st.number_hour24 = 0;
      st.ampm = 0;
    }
  } else if (near(st.count_hour24, 1)) {
    st.number_hour24 = -12;
    st.ampm = 1;
  } else if (near(st.count_hour24, 2)) {
    st.number_hour24 += 12;
    st.count_hour24 = 0;
    st.ampm = 0;
  }
  if (!near(st.count_hour24, 0)) st.count_hour24 = 1;
}

double display_hour(const AppState& st) { return st.cF_hh >= 13 - kEpsilon ? st.cF_hh + st.number_hour24 : st.cF_hh; }

}  // namespace qv
