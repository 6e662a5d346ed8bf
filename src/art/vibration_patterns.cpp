// PLACEHOLDER: one short buzz per effect number, longer for higher numbers.
#include "art/vibration_patterns.h"

namespace qv::art {

std::vector<int> vibration_pattern(int effect) {
  const bool known = (effect >= 0 && effect <= 2) || (effect >= 4 && effect <= 21) || effect == 33 ||
                     effect == 112 || effect == 999;
  if (!known) return {};
  return {200, 150, 200 + 10 * (effect % 20)};
}

}  // namespace qv::art
