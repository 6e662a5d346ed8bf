// PLACEHOLDER: plain sine beeps so the players have something to play.
#include "art/sounds.h"

#include <cmath>
#include <numbers>

namespace qv::art {

std::vector<int16_t> synthesise_sound(int id, int sample_rate) {
  if ((id != 1 && id != 2) || sample_rate <= 0) return {};
  const double hz = id == 1 ? 880.0 : 1320.0;
  const double seconds = id == 1 ? 0.6 : 1.2;
  const size_t n = static_cast<size_t>(seconds * sample_rate);
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    const double envelope = 1.0 - t / seconds;
    out[i] = static_cast<int16_t>(8000.0 * envelope * std::sin(2 * std::numbers::pi * hz * t));
  }
  return out;
}

}  // namespace qv::art
