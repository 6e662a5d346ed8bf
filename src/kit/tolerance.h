// The tolerance the kit compares the app's real-number flags and counters with: the one the
// state record uses, so floating-point residue never counts.
#pragma once

namespace qv::kit {

inline constexpr double kTolerance = 1e-6;
inline bool is(double v, double want) { return v - want < kTolerance && want - v < kTolerance; }

}  // namespace qv::kit
