// Web backend: the render scale. Pure arithmetic, no browser calls (the letterbox in CSS
// pixels is app/common's).
//
// The render scale is fixed once, at load, from the device's screen in landscape (its long
// side across) times devicePixelRatio: the canvas is then sharp at full screen on that
// device in either orientation, and turning the phone or leaving full screen only changes
// the CSS letterbox, never the art. Rebuilding canvas and art on the fly would restart the
// whole app for a change the browser's scaler handles well enough.
#pragma once
#include <algorithm>
#include <cmath>

#include "runtime/geometry.h"

namespace qv::web {

inline constexpr double kMinRenderScale = 0.5;
// Past 2 (2560 x 1440) a phone spends more on pixels than anyone can see at arm's length.
inline constexpr double kMaxRenderScale = 2.0;

// Render scale for a screen of `screen_w` x `screen_h` CSS pixels at `pixel_ratio` device
// pixels per CSS pixel, in eighths (so 1280 x 720 times it is whole pixels), clamped.
// `requested` > 0 (from the page's address, for tests and benchmarks) wins, also clamped.
inline double choose_render_scale(double screen_w, double screen_h, double pixel_ratio, double requested = 0) {
  double s = requested;
  if (!(s > 0) || !std::isfinite(s)) {
    if (!(pixel_ratio > 0) || !std::isfinite(pixel_ratio)) pixel_ratio = 1;
    const double long_side = std::max(screen_w, screen_h) * pixel_ratio;
    const double short_side = std::min(screen_w, screen_h) * pixel_ratio;
    if (!(long_side > 0) || !(short_side > 0) || !std::isfinite(long_side) || !std::isfinite(short_side)) return 1;
    s = std::min(long_side / kLogicalWidth, short_side / kLogicalHeight);
  }
  s = std::round(s * 8) / 8;
  return std::clamp(s, kMinRenderScale, kMaxRenderScale);
}

}  // namespace qv::web
