// PLACEHOLDER: the real sound synthesis lands from the art branch; same signature.
#pragma once
#include <cstdint>
#include <vector>

namespace qv::art {

// Mono 16-bit PCM of sound `id` (1 the hourly chime, 2 the timer alarm) at `sample_rate`;
// empty for an unknown id.
std::vector<int16_t> synthesise_sound(int id, int sample_rate);

}  // namespace qv::art
