// Internal: line-icon painting shared by the art builders (mode-bar buttons, menu art).
// Shapes in logical units; strokes are round-capped capsules of half-width `hw`.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "art/raster.h"

namespace qv::art {

inline constexpr double kIconStroke = 2.25;  // half-width of the icon lines
inline constexpr Paint kIconPaint = rgb(242, 244, 247);

using Sdf = std::function<double(double, double)>;

// Each shape becomes a signed distance function, negative inside, with a box that bounds it, and
// goes through fill to the Surface. The Surface is only referenced, so it must outlive the Icon.
class Icon {
 public:
  explicit Icon(Surface& s) : s_(s) {}
  void fill(const Box& b, const Sdf& sdf, Paint p, Op op = Op::Over) { s_.fill(b, sdf, p, op); }
  void line(double ax, double ay, double bx, double by, Paint p = kIconPaint, double hw = kIconStroke, Op op = Op::Over) {
    // The box reaches one unit past the stroke's half-width, so the stroke's edge is not cut off
    // by the box.
    const double m = hw + 1;
    fill({std::min(ax, bx) - m, std::min(ay, by) - m, std::max(ax, bx) + m, std::max(ay, by) + m},
         [=](double x, double y) { return sd_capsule(x, y, ax, ay, bx, by, hw); }, p, op);
  }
  // Joined line through the points, as one shape so the joints do not double up.
  void polyline(std::initializer_list<Pt> pts, Paint p = kIconPaint, double hw = kIconStroke) {
    // An initializer_list does not own its points, so the distance function captures a vector of
    // its own.
    std::vector<Pt> v(pts);
    Box b{1e9, 1e9, -1e9, -1e9};
    for (const Pt& q : v) b = {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x), std::max(b.y1, q.y)};
    const double m = hw + 1;
    fill({b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m},
         [v, hw](double x, double y) {
           // The nearest segment decides, so a translucent paint covers a joint once. Fewer than
           // two points leave the distance huge and paint nothing.
           double d = 1e9;
           for (size_t i = 1; i < v.size(); ++i) d = std::min(d, dist_segment(x, y, v[i - 1].x, v[i - 1].y, v[i].x, v[i].y));
           return d - hw;
         },
         p);
  }
  void ring(double cx, double cy, double r, Paint p = kIconPaint, double hw = kIconStroke) {
    // The stroke straddles the radius: r = 9 with hw = 2 covers distances 7 to 11 from the centre.
    fill(box_around(cx, cy, r + hw + 1), [=](double x, double y) { return std::abs(len(x - cx, y - cy) - r) - hw; },
         p);
  }
  void arc(double cx, double cy, double r, double a0, double a1, Paint p = kIconPaint, double hw = kIconStroke) {
    fill(box_around(cx, cy, r + hw + 1), [=](double x, double y) { return dist_arc(x, y, cx, cy, r, a0, a1) - hw; }, p);
  }
  void disc(double cx, double cy, double r, Paint p = kIconPaint, Op op = Op::Over) {
    fill(box_around(cx, cy, r + 1), [=](double x, double y) { return sd_circle(x, y, cx, cy, r); }, p, op);
  }
  void polygon(std::initializer_list<Pt> pts, Paint p = kIconPaint, double round = 0) {
    std::vector<Pt> v(pts);
    Box b{1e9, 1e9, -1e9, -1e9};
    for (const Pt& q : v) b = {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x), std::max(b.y1, q.y)};
    // Subtracting round pushes the edge outwards and softens the corners, so the shape ends up
    // larger than its points by that much and the box grows with it.
    fill({b.x0 - round - 1, b.y0 - round - 1, b.x1 + round + 1, b.y1 + round + 1},
         [v, round](double x, double y) { return sd_polygon(x, y, v.data(), static_cast<int>(v.size())) - round; }, p);
  }
  void round_rect(double x0, double y0, double x1, double y1, double r, Paint p = kIconPaint, Op op = Op::Over) {
    fill({x0 - 1, y0 - 1, x1 + 1, y1 + 1}, [=](double x, double y) { return sd_round_rect(x, y, x0, y0, x1, y1, {r, r, r, r}); },
         p, op);
  }
  void round_rect_outline(double x0, double y0, double x1, double y1, double r, Paint p = kIconPaint, double hw = kIconStroke) {
    // Half the stroke lies outside the given rectangle. To stay within a frame, callers inset the
    // rectangle by hw, as with 0.75 for a 0.75 rim.
    fill({x0 - hw - 1, y0 - hw - 1, x1 + hw + 1, y1 + hw + 1},
         [=](double x, double y) { return std::abs(sd_round_rect(x, y, x0, y0, x1, y1, {r, r, r, r})) - hw; }, p);
  }

 private:
  Surface& s_;
};

}  // namespace qv::art
