/*
 * Clips shapes and masks to the bitmap and measures distances to arcs and polygons. The header's
 * fill templates call pixel_range first, then take a distance at each pixel centre inside it; mask
 * does its own clipping and gets its coverage ready-made. The distance functions hold no state and
 * answer in logical units.
 */
#include "art/raster.h"

namespace qv::art {

bool Surface::pixel_range(const Box& b, int& x0, int& y0, int& x1, int& y1) const {
  // One pixel of slack on each side holds the edge ramp.
  x0 = std::max(0, static_cast<int>(std::floor(b.x0 * scale_)) - 1);
  y0 = std::max(0, static_cast<int>(std::floor(b.y0 * scale_)) - 1);
  x1 = std::min(bmp_.width, static_cast<int>(std::ceil(b.x1 * scale_)) + 1);
  y1 = std::min(bmp_.height, static_cast<int>(std::ceil(b.y1 * scale_)) + 1);
  // The ranges are half-open; false means no pixel is left after clipping, so callers return
  // before touching a row.
  return x0 < x1 && y0 < y1;
}

void Surface::mask(int x0, int y0, int w, int h, const uint8_t* cov, int stride, Paint paint, Op op) {
  // Skips mask cells left of or above the bitmap: x0 = -3 starts at column 3.
  const int sx = std::max(0, -x0), sy = std::max(0, -y0);
  const int ex = std::min(w, bmp_.width - x0), ey = std::min(h, bmp_.height - y0);
  // Inside a glyph coverage is full: opaque paint then just sets the colour.
  const bool opaque = paint.a >= 1 && (op == Op::Over || op == Op::Atop);
  const Rgba solid{to_byte(paint.r), to_byte(paint.g), to_byte(paint.b), 255};
  for (int y = sy; y < ey; ++y) {
    const uint8_t* src = cov + size_t(y) * stride;
    Rgba* row = &bmp_.at(0, y0 + y);
    for (int x = sx; x < ex; ++x) {
      if (src[x] == 0) continue;
      Rgba& d = row[x0 + x];
      if (src[x] == 255 && opaque)
        d = {solid.r, solid.g, solid.b, op == Op::Atop ? d.a : uint8_t{255}};
      else
        blend_pixel(d, paint, src[x] * (1.0f / 255.0f), op);
    }
  }
}

double dist_arc(double x, double y, double cx, double cy, double r, double a0, double a1) {
  const double dx = x - cx, dy = y - cy;
  double ang = std::atan2(dx, -dy) * 180.0 / kPi;  // clockwise from twelve
  // Bring the point's angle into [a0, a0 + 360).
  ang = a0 + std::fmod(std::fmod(ang - a0, 360.0) + 360.0, 360.0);
  if (ang <= a1) return std::abs(len(dx, dy) - r);
  // Beyond the sweep the nearest point is one of the arc's two ends.
  const double e0 = len(x - clock_x(cx, r, a0), y - clock_y(cy, r, a0));
  const double e1 = len(x - clock_x(cx, r, a1), y - clock_y(cy, r, a1));
  return std::min(e0, e1);
}

double sd_polygon(double x, double y, const Pt* v, int n) {
  // Needs n >= 1; d stays squared until the return, saving a root per edge.
  double d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    const double ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    const double wx = x - v[i].x, wy = y - v[i].y;
    const double len2 = ex * ex + ey * ey;
    // A repeated vertex gives a zero-length edge, where h = 0 avoids dividing by zero.
    const double h = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0, 1.0) : 0.0;
    const double bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    // Crossing test of a ray towards +x.
    if ((v[i].y > y) != (v[j].y > y) && x < v[i].x + (y - v[i].y) * ex / ey) inside = !inside;
  }
  return inside ? -std::sqrt(d) : std::sqrt(d);
}

}  // namespace qv::art
