/*
 * Formats a double for display; infinities and NaN come out as "0".
 */
#include "core/number_text.h"

#include <cmath>
#include <cstdio>

#include "core/app_state.h"

namespace qv {

std::string number_text(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  // Adding 0.0 turns the -0 that round gives for a tiny negative into 0, so "-0" never shows.
  if (std::fabs(v - std::round(v)) < kEpsilon) std::snprintf(buf, sizeof buf, "%.0f", std::round(v) + 0.0);
  else std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace qv
