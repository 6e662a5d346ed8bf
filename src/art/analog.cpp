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

// How far to move a numeral centred on (x, y) outwards so that its ink stands as far from
// the band's inner edge as from its outer one: a numeral's ink does not fill its box (a "4",
// a "1"), so centring the box alone leaves it nearer one edge. Measured on a small mask at
// one pixel per unit, whatever the render scale.
double radial_balance(const GlyphFace& face, const std::string& text, double units, double x, double y,
                      double band_in, double band_out) {
  constexpr int kSide = 72;
  Bitmap mask(kSide, kSide);
  Surface m(mask, 1.0);
  face.draw_centred(m, text, kSide / 2.0, kSide / 2.0, units, kInk);
  double nearest = 1e9, farthest = -1e9;
  for (int py = 0; py < kSide; ++py) {
    for (int px = 0; px < kSide; ++px) {
      if (mask.at(px, py).a < 128) continue;
      const double r = len(x + px + 0.5 - kSide / 2.0 - kC, y + py + 0.5 - kSide / 2.0 - kC);
      nearest = std::min(nearest, r);
      farthest = std::max(farthest, r);
    }
  }
  if (farthest < nearest) return 0;
  return ((band_out - farthest) - (nearest - band_in)) / 2;
}

void build_ring(ImageLibrary& lib, double scale, const GlyphFace& face) {
  auto set = make_set("analog_ring", kDialSize, kDialSize, kC, kC, scale, 1);
  Surface s(set->frames[0], scale);
  const double r0 = kBezelInnerRadius, r1 = kBezelOuterRadius;
  const Box all{0, 0, kDialSize, kDialSize};
  s.fill(all, [&](double x, double y) {
    const double d = len(x - kC, y - kC);
    return std::max(d - r1, r0 - d);
  }, kWhite);
  // A firm inner edge against the dial and a hairline near the rim; the numerals have the
  // band between them to themselves.
  const double edge = 3, hairline = r1 - 5;
  s.fill(all, [&](double x, double y) { return std::abs(len(x - kC, y - kC) - (r0 + edge / 2)) - edge / 2; }, kInk,
         Op::Atop);
  s.fill(all, [&](double x, double y) { return std::abs(len(x - kC, y - kC) - hairline) - 0.6; },
         with_alpha(kInk, 0.35f), Op::Atop);

  // Each numeral's ink is centred on the middle of the band, so it stands as far from the
  // dial as from the hairline.
  const double mid = (r0 + edge + hairline - 0.6) / 2;
  for (int m = 0; m < 60; ++m) {
    if (m % 5 == 0) continue;
    const double x = clock_x(kC, mid, m * 6), y = clock_y(kC, mid, m * 6);
    s.fill(box_around(x, y, 3), [&](double px, double py) { return sd_circle(px, py, x, y, 1.5); },
           with_alpha(kInk, 0.5f), Op::Atop);
  }
  std::string numerals[12];
  for (int h = 0; h < 12; ++h) numerals[h] = std::to_string(h == 0 ? 12 : h);
  const Box ref = face.measure("0");
  const double units = ref.y1 > ref.y0 ? kNumeralHeight / (ref.y1 - ref.y0) : 0;
  for (int h = 0; h < 12; ++h) {
    const double x = clock_x(kC, mid, h * 30), y = clock_y(kC, mid, h * 30);
    if (units > 0) {
      const double shift = radial_balance(face, numerals[h], units, x, y, r0 + edge, hairline - 0.6);
      face.draw_centred(s, numerals[h], clock_x(kC, mid + shift, h * 30), clock_y(kC, mid + shift, h * 30), units,
                        kInk, Op::Atop);
    } else {
      // No font: hour bars stand in for the numerals.
      const double ax = clock_x(kC, mid - 9, h * 30), ay = clock_y(kC, mid - 9, h * 30);
      const double bx = clock_x(kC, mid + 9, h * 30), by = clock_y(kC, mid + 9, h * 30);
      s.fill(box_around(x, y, 14), [&](double px, double py) { return sd_capsule(px, py, ax, ay, bx, by, 2.5); }, kInk,
             Op::Atop);
    }
  }
  lib.put(kAnalogThemed, set);
}

// The dial's face, drawn in the units of its design (dial edge at radius 232).
void build_dial(ImageLibrary& lib, double scale) {
  auto set = make_set("analog_dial", kDialSize, kDialSize, kC, kC, scale, 1);
  Surface s(set->frames[0], scale * kAnalogScale);
  const double c = kC / kAnalogScale;
  // Reaches under the ring's inner edge so no seam shows between them.
  const double r = 232 + 8;
  const Paint centre = rgb(52, 57, 66), edge = rgb(20, 22, 27);
  s.fill_with(
      box_around(c, c, r), [&](double x, double y) { return sd_circle(x, y, c, c, r); },
      [&](double x, double y) {
        const double t = len(x - c, y - c) / r;
        return mix(centre, edge, static_cast<float>(t * std::sqrt(t)));
      });
  // A soft shadow where the ring overhangs the dial.
  s.fill(box_around(c, c, r), [&](double x, double y) { return 232 - 4 - len(x - c, y - c); }, rgb(0, 0, 0, 0.45f),
         Op::Atop, 14);

  const Paint minute = rgb(196, 202, 212, 0.6f), hour = rgb(238, 240, 244);
  for (int m = 0; m < 60; ++m) {
    const bool is_hour = m % 5 == 0, quarter = m % 15 == 0;
    const double a = m * 6;
    const double from = is_hour ? (quarter ? 188 : 196) : 214, to = 224;
    const double hw = is_hour ? (quarter ? 4 : 2.6) : 0.9;
    const double ax = clock_x(c, from, a), ay = clock_y(c, from, a);
    const double bx = clock_x(c, to, a), by = clock_y(c, to, a);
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

// The hands, drawn in the units of their design.
void build_hands(ImageLibrary& lib, double scale) {
  {
    const double w = kHourHandWidth / kAnalogScale, h = kHourHandHeight / kAnalogScale, c = w / 2,
                 p = kHourHandPivotY / kAnalogScale;
    auto set = make_set("analog_hour_hand", kHourHandWidth, kHourHandHeight, kHourHandWidth / 2, kHourHandPivotY,
                        scale, 1);
    Surface s(set->frames[0], scale * kAnalogScale);
    const Pt pts[] = {{c - 4, p + 24}, {c - 6.5, p - 6}, {c - 4.5, 24}, {c, 14},
                      {c + 4.5, 24},   {c + 6.5, p - 6}, {c + 4, p + 24}};
    paint_hand(s, w, h, pts, 7, 2, kHandFace, 1.5);
    lib.put(kHourHand, set);
  }
  {
    const double w = kMinuteHandWidth / kAnalogScale, h = kMinuteHandHeight / kAnalogScale, c = w / 2,
                 p = kMinuteHandPivotY / kAnalogScale;
    auto set = make_set("analog_minute_hand", kMinuteHandWidth, kMinuteHandHeight, kMinuteHandWidth / 2,
                        kMinuteHandPivotY, scale, 1);
    Surface s(set->frames[0], scale * kAnalogScale);
    const Pt pts[] = {{c - 2.5, p + 24}, {c - 4.5, p - 6}, {c - 2.6, 16}, {c, 8},
                      {c + 2.6, 16},     {c + 4.5, p - 6}, {c + 2.5, p + 24}};
    paint_hand(s, w, h, pts, 7, 1.5, kHandFace, 1.5);
    lib.put(kMinuteHand, set);
  }
  {
    const double w = kSecondHandWidth / kAnalogScale, h = kSecondHandHeight / kAnalogScale, c = w / 2,
                 p = kSecondHandPivotY / kAnalogScale;
    auto set = make_set("analog_second_hand", kSecondHandWidth, kSecondHandHeight, kSecondHandWidth / 2,
                        kSecondHandPivotY, scale, 1);
    Surface s(set->frames[0], scale * kAnalogScale);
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
