// The app's sounds, synthesised in code so that no sound files ship: the hourly chime, the
// timer alarm and the sound screen's preview tone, as mono 16-bit PCM that a frontend hands
// to its audio output.
#pragma once
#include <cstdint>
#include <vector>

namespace qv::art {

inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;

// Samples of sound `id` (0 the preview tone, 1 the hourly chime, 2 the timer alarm) at
// `sample_rate` Hz. Empty for any other id, or for a sample rate outside kMinSampleRate..kMaxSampleRate.
std::vector<int16_t> synthesise_sound(int id, int sample_rate);

}  // namespace qv::art
