// What each vibration effect of the catalogue feels like, for frontends whose vibrator
// takes on/off timings (the browser's vibrate call, a phone's waveform API).
#pragma once
#include <vector>

namespace qv::art {

// Alternating on and off durations in milliseconds, starting and ending with "on", for
// catalogue effects 0, 1, 2, 33, 112, 999 and 4 to 21. Empty for any other number, which
// the player then ignores.
std::vector<int> vibration_pattern(int effect);

}  // namespace qv::art
