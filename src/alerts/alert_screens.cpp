#include "alerts/alert_screens.h"

namespace qv {

// The schedule toggles, the effect catalogue and the sound buttons come here; until then
// the screens are their frame alone.
void build_time_room(App&) {}
void build_vibrate_room(App&) {}
void build_beep_room(App&) {}

}  // namespace qv
