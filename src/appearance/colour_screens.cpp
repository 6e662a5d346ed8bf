#include "appearance/colour_screens.h"

namespace qv {

// The pickers, apply buttons and page switch come here; until then the screen is its frame
// alone.
void build_color_room(App&) {}

}  // namespace qv
