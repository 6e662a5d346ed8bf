// Where the app's 16:9 picture sits in an output area, and how output points map back to
// logical units. Pure arithmetic in the caller's output units: window pixels on the
// desktop, CSS pixels on the web.
//
// Implements: aspect-preserving fit with centred bars, a whole-pixel fit that copies 1:1
// when the canvas already has the output's size, the render scale for an output's pixel
// size. Lacks: rotation.
#pragma once
#include <algorithm>
#include <cmath>

#include "runtime/geometry.h"

namespace qv {

// The picture's box in output units.
struct Letterbox {
  double x = 0, y = 0, w = kLogicalWidth, h = kLogicalHeight;

  // Logical coordinates of an output point. Points on the bars map outside
  // 0..1280 x 0..720, where no component is hit.
  double logical_x(double out_x) const { return w > 0 ? (out_x - x) * kLogicalWidth / w : -1; }
  double logical_y(double out_y) const { return h > 0 ? (out_y - y) * kLogicalHeight / h : -1; }
  // Output point of a logical point (the browser test aims real clicks with it).
  double out_x(double logical_x) const { return x + logical_x * w / kLogicalWidth; }
  double out_y(double logical_y) const { return y + logical_y * h / kLogicalHeight; }
  // Output units per logical unit.
  double pixels_per_unit() const { return w / kLogicalWidth; }
};

// Fits a picture of `content_w` x `content_h` into the output, centred. An output or a
// picture of no size (or not a number) gives the default box.
inline Letterbox fit_letterbox(double out_w, double out_h, double content_w = kLogicalWidth,
                               double content_h = kLogicalHeight) {
  Letterbox box;
  const bool usable = out_w > 0 && out_h > 0 && content_w > 0 && content_h > 0 && std::isfinite(out_w) &&
                      std::isfinite(out_h) && std::isfinite(content_w) && std::isfinite(content_h);
  if (!usable) return box;
  const double s = std::min(out_w / content_w, out_h / content_h);
  box.w = content_w * s;
  box.h = content_h * s;
  box.x = (out_w - box.w) / 2;
  box.y = (out_h - box.h) / 2;
  return box;
}

// The fit in whole output pixels, for a canvas of `canvas_w` x `canvas_h` pixels. Within a
// pixel of the canvas's own size it is copied 1:1 rather than resampled into a blur.
inline Letterbox fit_pixel_letterbox(int out_w, int out_h, int canvas_w, int canvas_h) {
  Letterbox box;
  if (out_w <= 0 || out_h <= 0 || canvas_w <= 0 || canvas_h <= 0) return box;
  const Letterbox exact = fit_letterbox(out_w, out_h, canvas_w, canvas_h);
  int w = std::max(1, static_cast<int>(std::lround(exact.w)));
  int h = std::max(1, static_cast<int>(std::lround(exact.h)));
  if (std::abs(w - canvas_w) <= 1 && std::abs(h - canvas_h) <= 1 && canvas_w <= out_w && canvas_h <= out_h) {
    w = canvas_w;
    h = canvas_h;
  }
  box.w = w;
  box.h = h;
  box.x = (out_w - w) / 2;
  box.y = (out_h - h) / 2;
  return box;
}

// Pixels per logical unit at which the canvas fills an output of this pixel size.
inline double render_scale_for(int out_w, int out_h, double min_scale, double max_scale) {
  if (out_w <= 0 || out_h <= 0) return 1;
  const double s = std::min(static_cast<double>(out_w) / kLogicalWidth, static_cast<double>(out_h) / kLogicalHeight);
  return std::clamp(s, min_scale, max_scale);
}

}  // namespace qv
