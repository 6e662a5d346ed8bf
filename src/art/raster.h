// Anti-aliased shape painting straight into a Bitmap, for the art builders.
//
// Shapes are signed distance functions in logical units (negative inside). A pixel's
// coverage is its centre's distance converted to pixels, clamped to a one-pixel ramp, which
// gives a clean edge at any render scale. Only the pixels of the shape's bounding box are
// visited, so small details on a large image cost little.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/image.h"

namespace qv::art {

// Straight-alpha colour with every channel in 0..1.
struct Paint {
  float r = 0, g = 0, b = 0, a = 1;
};

inline constexpr Paint rgb(int r, int g, int b, float a = 1.0f) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}
inline Paint mix(Paint p, Paint q, float t) {
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}
inline Paint with_alpha(Paint p, float a) { return {p.r, p.g, p.b, a}; }

// How painted coverage combines with what is already there.
enum class Op : uint8_t {
  Over,    // ordinary painting
  Atop,    // painting that keeps the destination's alpha (colour only where something is)
  Source,  // replace, blended by coverage (cuts a shape of another colour into the image)
  Erase,   // make transparent, blended by coverage
};

// Logical-unit bounding box.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
inline Box box_around(double cx, double cy, double r) { return {cx - r, cy - r, cx + r, cy + r}; }

inline uint8_t to_byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Blends in premultiplied terms and stores straight alpha again.
inline void blend_pixel(Rgba& dst, const Paint& p, float c, Op op) {
  constexpr float k = 1.0f / 255.0f;
  const float da = dst.a * k;
  float r = dst.r * k, g = dst.g * k, b = dst.b * k, a = da;
  switch (op) {
    case Op::Over: {
      const float s = p.a * c, keep = da * (1 - s);
      a = s + keep;
      if (a <= 0) return;
      r = (p.r * s + r * keep) / a;
      g = (p.g * s + g * keep) / a;
      b = (p.b * s + b * keep) / a;
      break;
    }
    case Op::Atop: {
      const float s = p.a * c;
      r += (p.r - r) * s;
      g += (p.g - g) * s;
      b += (p.b - b) * s;
      break;
    }
    case Op::Source: {
      const float s = p.a * c, keep = da * (1 - c);
      a = s + keep;
      if (a <= 0) {
        dst = {0, 0, 0, 0};
        return;
      }
      r = (p.r * s + r * keep) / a;
      g = (p.g * s + g * keep) / a;
      b = (p.b * s + b * keep) / a;
      break;
    }
    case Op::Erase:
      a = da * (1 - c);
      break;
  }
  dst = {to_byte(r), to_byte(g), to_byte(b), to_byte(a)};
}

class Surface {
 public:
  Surface(Bitmap& bitmap, double scale) : bmp_(bitmap), scale_(scale) {}
  Bitmap& bitmap() { return bmp_; }
  double scale() const { return scale_; }

  // Paints the shape `sdf(x, y)` (logical units) with `paint(x, y)` over the box. `feather`
  // widens the edge ramp to that many logical units for soft shapes (0: crisp, one pixel).
  template <class Sdf, class PaintFn>
  void fill_with(const Box& box, Sdf sdf, PaintFn paint, Op op = Op::Over, double feather = 0) {
    int px0, py0, px1, py1;
    if (!pixel_range(box, px0, py0, px1, py1)) return;
    const double ramp = std::max(1.0, feather * scale_);
    const double inv = 1.0 / scale_;
    for (int y = py0; y < py1; ++y) {
      const double ly = (y + 0.5) * inv;
      Rgba* row = &bmp_.at(0, y);
      for (int x = px0; x < px1; ++x) {
        const double lx = (x + 0.5) * inv;
        const double d = sdf(lx, ly) * scale_;
        const double c = 0.5 - d / ramp;
        if (c <= 0) continue;
        const Paint p = paint(lx, ly);
        if (c >= 1 && p.a >= 1 && op == Op::Over)
          row[x] = {to_byte(p.r), to_byte(p.g), to_byte(p.b), 255};
        else
          blend_pixel(row[x], p, c >= 1 ? 1.0f : static_cast<float>(c), op);
      }
    }
  }

  template <class Sdf>
  void fill(const Box& box, Sdf sdf, Paint paint, Op op = Op::Over, double feather = 0) {
    if (paint.a < 1 || (op != Op::Over && op != Op::Source)) {
      fill_with(box, sdf, [paint](double, double) { return paint; }, op, feather);
      return;
    }
    // Opaque paint fully covering a pixel simply replaces it: most pixels of a large shape.
    int px0, py0, px1, py1;
    if (!pixel_range(box, px0, py0, px1, py1)) return;
    const Rgba solid{to_byte(paint.r), to_byte(paint.g), to_byte(paint.b), 255};
    const double ramp = std::max(1.0, feather * scale_);
    const double inv = 1.0 / scale_;
    for (int y = py0; y < py1; ++y) {
      const double ly = (y + 0.5) * inv;
      Rgba* row = &bmp_.at(0, y);
      for (int x = px0; x < px1; ++x) {
        const double c = 0.5 - sdf((x + 0.5) * inv, ly) * scale_ / ramp;
        if (c <= 0) continue;
        if (c >= 1)
          row[x] = solid;
        else
          blend_pixel(row[x], paint, static_cast<float>(c), op);
      }
    }
  }

  // Composites an 8-bit coverage mask whose top-left pixel lands on pixel (x0, y0).
  void mask(int x0, int y0, int w, int h, const uint8_t* cov, int stride, Paint paint, Op op = Op::Over);

 private:
  bool pixel_range(const Box& b, int& x0, int& y0, int& x1, int& y1) const;

  Bitmap& bmp_;
  double scale_;
};

// --- Signed distances, logical units, negative inside ---

// std::hypot guards against overflow at a large cost; these distances are small.
inline double len(double x, double y) { return std::sqrt(x * x + y * y); }

inline double sd_circle(double x, double y, double cx, double cy, double r) { return len(x - cx, y - cy) - r; }

// Distance to the segment a-b (a capsule once its half-width is subtracted).
inline double dist_segment(double x, double y, double ax, double ay, double bx, double by) {
  const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  const double h = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
  return len(px - dx * h, py - dy * h);
}
inline double sd_capsule(double x, double y, double ax, double ay, double bx, double by, double half_width) {
  return dist_segment(x, y, ax, ay, bx, by) - half_width;
}

// Corner radii of a rounded rectangle, clockwise from the top-left.
struct Corners {
  double tl = 0, tr = 0, br = 0, bl = 0;
};
inline double sd_round_rect(double x, double y, double x0, double y0, double x1, double y1, Corners r) {
  const double cx = (x0 + x1) * 0.5, cy = (y0 + y1) * 0.5;
  const double hx = (x1 - x0) * 0.5, hy = (y1 - y0) * 0.5;
  const double px = x - cx, py = y - cy;
  const double rad = px < 0 ? (py < 0 ? r.tl : r.bl) : (py < 0 ? r.tr : r.br);
  const double qx = std::abs(px) - hx + rad, qy = std::abs(py) - hy + rad;
  return std::min(std::max(qx, qy), 0.0) + len(std::max(qx, 0.0), std::max(qy, 0.0)) - rad;
}
inline double sd_rect(double x, double y, double x0, double y0, double x1, double y1) {
  return sd_round_rect(x, y, x0, y0, x1, y1, {});
}

// Clock angles: degrees clockwise from twelve o'clock, with y growing downwards.
inline constexpr double kPi = 3.14159265358979323846;
inline double clock_x(double cx, double r, double deg) { return cx + r * std::sin(deg * kPi / 180.0); }
inline double clock_y(double cy, double r, double deg) { return cy - r * std::cos(deg * kPi / 180.0); }

// Distance to the circular arc from clock angle a0 to a1 (a0 < a1, both in degrees).
double dist_arc(double x, double y, double cx, double cy, double r, double a0, double a1);

// Exact distance to a simple polygon (any winding), negative inside.
struct Pt {
  double x, y;
};
double sd_polygon(double x, double y, const Pt* pts, int n);

}  // namespace qv::art
