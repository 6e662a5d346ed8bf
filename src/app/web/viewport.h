// Web backend: the render scale, and the canvas's dirty rectangles in whole pixels. Pure
// arithmetic, no browser calls (the letterbox in CSS pixels is app/common's).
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

// Whole-pixel rectangle of a dirty rect, grown outwards and clipped to the canvas. Empty
// (w or h 0) when nothing of it lies on the canvas.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

inline PixelRect pixel_rect(const Rect& r, int canvas_w, int canvas_h) {
  PixelRect out;
  if (r.empty()) return out;
  const double l = std::max(0.0, std::floor(r.left)), t = std::max(0.0, std::floor(r.top));
  const double rr = std::min<double>(canvas_w, std::ceil(r.right()));
  const double b = std::min<double>(canvas_h, std::ceil(r.bottom()));
  if (!(rr > l) || !(b > t)) return out;
  out.x = static_cast<int>(l);
  out.y = static_cast<int>(t);
  out.w = static_cast<int>(rr - l);
  out.h = static_cast<int>(b - t);
  return out;
}

}  // namespace qv::web
