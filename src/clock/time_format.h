// PLACEHOLDER: the clock engine replaces this file (time breakdown and hour format).
#pragma once

namespace qv {

struct AppState;

// One step of the 12/24-hour state machine.
void hour_format_pass(AppState& state, bool reset_on_zero);
// The clock hour as shown: hours 13-23 shifted by number_hour24.
double display_hour(const AppState& state);

}  // namespace qv
