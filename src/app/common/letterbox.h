// Desktop backend: where the canvas sits in the window and how window points map back to
// logical units. Pure arithmetic, no SDL.
//
// Implements: aspect-preserving fit with centred bars, pixel-exact placement when the canvas
// already has the window's size, the render scale for a window's pixel size. Lacks: rotation.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/geometry.h"

namespace qv::desktop {

// The canvas's destination rectangle in output pixels.
struct Letterbox {
  int x = 0, y = 0, w = kLogicalWidth, h = kLogicalHeight;

  // Logical coordinates of a point given in output pixels. Points on the bars map outside
  // 0..1280 x 0..720, where no component is hit.
  double logical_x(double px) const { return (px - x) * kLogicalWidth / w; }
  double logical_y(double py) const { return (py - y) * kLogicalHeight / h; }
  // Output pixels per logical unit.
  double pixels_per_unit() const { return static_cast<double>(w) / kLogicalWidth; }
};

inline Letterbox fit_letterbox(int out_w, int out_h, int canvas_w, int canvas_h) {
  Letterbox box;
  if (out_w <= 0 || out_h <= 0 || canvas_w <= 0 || canvas_h <= 0) return box;
  const double s = std::min(static_cast<double>(out_w) / canvas_w, static_cast<double>(out_h) / canvas_h);
  box.w = std::max(1, static_cast<int>(std::lround(canvas_w * s)));
  box.h = std::max(1, static_cast<int>(std::lround(canvas_h * s)));
  // Within a pixel of the canvas's own size: copy 1:1 rather than resample a blur.
  if (std::abs(box.w - canvas_w) <= 1 && std::abs(box.h - canvas_h) <= 1 && canvas_w <= out_w && canvas_h <= out_h) {
    box.w = canvas_w;
    box.h = canvas_h;
  }
  box.x = (out_w - box.w) / 2;
  box.y = (out_h - box.h) / 2;
  return box;
}

// Pixels per logical unit at which the canvas fills a window of this pixel size.
inline double render_scale_for(int out_w, int out_h, double min_scale, double max_scale) {
  if (out_w <= 0 || out_h <= 0) return 1;
  const double s = std::min(static_cast<double>(out_w) / kLogicalWidth, static_cast<double>(out_h) / kLogicalHeight);
  return std::clamp(s, min_scale, max_scale);
}

}  // namespace qv::desktop
