// The analog face: dial, hands, centre cap, and the themed bezel ring that is drawn over
// the hands through the digit shading (so it keeps to the two key colours).
#include <algorithm>
#include <cmath>
#include <string>

#include "art/builders.h"
#include "art/geometry.h"
#include "art/image_ids.h"

namespace qv::art {
namespace {

constexpr Paint kInk = rgb(kInkR, kInkG, kInkB);
constexpr Paint kWhite = rgb(255, 255, 255);
constexpr Paint kHandFace = rgb(240, 242, 246);
constexpr Paint kHandEdge = rgb(28, 31, 37);
constexpr Paint kAccentRed = rgb(232, 58, 52);

constexpr double kC = kDialCentre;

void build_ring(ImageLibrary& lib, double scale, const GlyphFace& face) {
  auto set = make_set("analog_ring", kDialSize, kDialSize, kC, kC, scale, 1);
  Surface s(set->frames[0], scale);
  const double r0 = kBezelInnerRadius, r1 = kBezelOuterRadius;
  const Box all{0, 0, kDialSize, kDialSize};
  s.fill(all, [&](double x, double y) {
    const double d = len(x - kC, y - kC);
    return std::max(d - r1, r0 - d);
  }, kWhite);
  // A firm inner edge against the dial and a hairline near the rim.
  s.fill(all, [&](double x, double y) { return std::abs(len(x - kC, y - kC) - (r0 + 1.5)) - 1.5; }, kInk,
         Op::Atop);
  s.fill(all, [&](double x, double y) { return std::abs(len(x - kC, y - kC) - (r1 - 6)) - 0.75; },
         with_alpha(kInk, 0.35f), Op::Atop);

  const double mid = (r0 + 3 + r1 - 7.5) / 2;
  // Minute dots between the numerals.
  for (int m = 0; m < 60; ++m) {
    if (m % 5 == 0) continue;
    const double x = clock_x(kC, mid, m * 6), y = clock_y(kC, mid, m * 6);
    s.fill(box_around(x, y, 3), [&](double px, double py) { return sd_circle(px, py, x, y, 1.7); },
           with_alpha(kInk, 0.55f), Op::Atop);
  }
  std::string numerals[12];
  for (int h = 0; h < 12; ++h) numerals[h] = std::to_string(h == 0 ? 12 : h);
  const Box ref = face.measure("0");
  const double units = ref.y1 > ref.y0 ? 28.0 / (ref.y1 - ref.y0) : 0;
  for (int h = 0; h < 12; ++h) {
    const double x = clock_x(kC, mid, h * 30), y = clock_y(kC, mid, h * 30);
    if (units > 0) {
      face.draw_centred(s, numerals[h], x, y, units, kInk, Op::Atop);
    } else {
      // No font: hour bars stand in for the numerals.
      const double ax = clock_x(kC, mid - 11, h * 30), ay = clock_y(kC, mid - 11, h * 30);
      const double bx = clock_x(kC, mid + 11, h * 30), by = clock_y(kC, mid + 11, h * 30);
      s.fill(box_around(x, y, 16), [&](double px, double py) { return sd_capsule(px, py, ax, ay, bx, by, 3); }, kInk,
             Op::Atop);
    }
  }
  lib.put(kAnalogThemed, set);
}

void build_dial(ImageLibrary& lib, double scale) {
  auto set = make_set("analog_dial", kDialSize, kDialSize, kC, kC, scale, 1);
  Surface s(set->frames[0], scale);
  // Reaches under the ring's inner edge so no seam shows between them.
  const double r = kBezelInnerRadius + 8;
  const Paint centre = rgb(52, 57, 66), edge = rgb(20, 22, 27);
  s.fill_with(
      box_around(kC, kC, r), [&](double x, double y) { return sd_circle(x, y, kC, kC, r); },
      [&](double x, double y) {
        const double t = len(x - kC, y - kC) / r;
        return mix(centre, edge, static_cast<float>(t * std::sqrt(t)));
      });
  // A soft shadow where the ring overhangs the dial.
  s.fill(box_around(kC, kC, r), [&](double x, double y) { return kBezelInnerRadius - 4 - len(x - kC, y - kC); },
         rgb(0, 0, 0, 0.45f), Op::Atop, 14);

  const Paint minute = rgb(196, 202, 212, 0.6f), hour = rgb(238, 240, 244);
  for (int m = 0; m < 60; ++m) {
    const bool is_hour = m % 5 == 0, quarter = m % 15 == 0;
    const double a = m * 6;
    const double from = is_hour ? (quarter ? 188 : 196) : 214, to = 224;
    const double hw = is_hour ? (quarter ? 4 : 2.6) : 0.9;
    const double ax = clock_x(kC, from, a), ay = clock_y(kC, from, a);
    const double bx = clock_x(kC, to, a), by = clock_y(kC, to, a);
    s.fill({std::min(ax, bx) - 5, std::min(ay, by) - 5, std::max(ax, bx) + 5, std::max(ay, by) + 5},
           [&](double x, double y) { return sd_capsule(x, y, ax, ay, bx, by, hw); }, is_hour ? hour : minute);
  }
  lib.put(kDial, set);
}

// A hand from its outline (pointing up, pivot at (w / 2, pivot_y)): a dark edge so it reads
// on light backgrounds too, the pale face inside it.
void paint_hand(Surface& s, double w, double h, const Pt* pts, int n, double round, Paint face_paint, double edge) {
  const Box all{0, 0, w, h};
  auto shape = [&](double x, double y) { return sd_polygon(x, y, pts, n) - round; };
  s.fill(all, [&](double x, double y) { return shape(x, y) - edge; }, kHandEdge);
  s.fill(all, shape, face_paint);
}

void build_hands(ImageLibrary& lib, double scale) {
  {
    const double w = kHourHandWidth, h = kHourHandHeight, c = w / 2, p = kHourHandPivotY;
    auto set = make_set("analog_hour_hand", w, h, c, p, scale, 1);
    Surface s(set->frames[0], scale);
    const Pt pts[] = {{c - 4, p + 24}, {c - 6.5, p - 6}, {c - 4.5, 24}, {c, 14},
                      {c + 4.5, 24},   {c + 6.5, p - 6}, {c + 4, p + 24}};
    paint_hand(s, w, h, pts, 7, 2, kHandFace, 1.5);
    lib.put(kHourHand, set);
  }
  {
    const double w = kMinuteHandWidth, h = kMinuteHandHeight, c = w / 2, p = kMinuteHandPivotY;
    auto set = make_set("analog_minute_hand", w, h, c, p, scale, 1);
    Surface s(set->frames[0], scale);
    const Pt pts[] = {{c - 2.5, p + 24}, {c - 4.5, p - 6}, {c - 2.6, 16}, {c, 8},
                      {c + 2.6, 16},     {c + 4.5, p - 6}, {c + 2.5, p + 24}};
    paint_hand(s, w, h, pts, 7, 1.5, kHandFace, 1.5);
    lib.put(kMinuteHand, set);
  }
  {
    const double w = kSecondHandWidth, h = kSecondHandHeight, c = w / 2, p = kSecondHandPivotY;
    auto set = make_set("analog_second_hand", w, h, c, p, scale, 1);
    Surface s(set->frames[0], scale);
    const Box all{0, 0, w, h};
    s.fill(all, [&](double x, double y) { return sd_capsule(x, y, c, 6, c, p + 20, 1.1); }, kAccentRed);
    // The counterweight balances the long needle behind the pivot.
    s.fill(all, [&](double x, double y) { return sd_capsule(x, y, c, p + 20, c, h - 6, 2.6); }, kAccentRed);
    lib.put(kSecondHand, set);
  }
}

void build_cap(ImageLibrary& lib, double scale) {
  const double w = kCentreCapSize, c = w / 2;
  auto set = make_set("analog_centre_cap", w, w, c, c, scale, 2);
  const Box all{0, 0, w, w};
  auto disc = [&](double r) { return [=](double x, double y) { return sd_circle(x, y, c, c, r); }; };
  {
    Surface s(set->frames[0], scale);
    s.fill(all, disc(10.5), kHandEdge);
    s.fill(all, disc(9), kHandFace);
  }
  {
    Surface s(set->frames[1], scale);
    s.fill(all, disc(14), rgb(0, 0, 0, 0.35f), Op::Over, 3);
    s.fill_with(all, disc(12.5), [&](double, double y) {
      return mix(rgb(250, 251, 253), rgb(176, 182, 192), static_cast<float>((y - (c - 12.5)) / 25));
    });
    s.fill(all, disc(8.5), kAccentRed);
    s.fill(all, disc(3.2), kHandEdge);
  }
  lib.put(kCentreCap, set);
}

}  // namespace

void build_analog(ImageLibrary& lib, double scale, const GlyphFace& face) {
  build_ring(lib, scale, face);
  build_dial(lib, scale);
  build_hands(lib, scale);
  build_cap(lib, scale);
}

}  // namespace qv::art
