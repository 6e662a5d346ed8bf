// PLACEHOLDER: the real effect catalogue lands from the art branch; same signature.
#pragma once
#include <vector>

namespace qv::art {

// On and off durations in milliseconds, alternating and starting with on; empty for an
// effect number the catalogue does not know.
std::vector<int> vibration_pattern(int effect);

}  // namespace qv::art
