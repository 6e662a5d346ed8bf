// The timer's set-up: a track per unit on a dark translucent panel (the mode bar's discs in
// long form, so it reads on any background), with a tick for every unit, a longer one every
// few and the values of the quarters written above; the amber stretch of the track that the
// knob has covered; the knob; and the value bubble shown above a knob while it is dragged.
#include <cmath>
#include <string>

#include "art/builders.h"
#include "art/geometry.h"
#include "art/control_style.h"
#include "art/image_ids.h"

namespace qv::art {
namespace {

using namespace control;
constexpr Paint kPanel = kDisc;
constexpr Paint kPale = kIcon;
constexpr Paint kSolid = rgb(20, 22, 28);

struct TrackArt {
  ImageSetId id;
  const char* name;
  double travel;
  double px_per_unit;
  int max_units;
  int medium_every;      // a longer tick every this many units
  int labels[5];         // the values written above the track
};

// Hours 0-23 at 15 pixels, minutes and seconds 0-59 at 6 (the knob geometry of the timer).
const TrackArt kTracks[] = {
    {kTimerHourTrack, "timer_hour_track", 345, 15, 23, 3, {0, 6, 12, 18, 23}},
    {kTimerMinuteTrack, "timer_minute_track", 354, 6, 59, 5, {0, 15, 30, 45, 59}},
    {kTimerSecondTrack, "timer_second_track", 354, 6, 59, 5, {0, 15, 30, 45, 59}},
};

void capsule(Surface& s, double ax, double ay, double bx, double by, double hw, Paint p, Op op = Op::Over) {
  const double m = hw + 1;
  s.fill({std::min(ax, bx) - m, std::min(ay, by) - m, std::max(ax, bx) + m, std::max(ay, by) + m},
         [=](double x, double y) { return sd_capsule(x, y, ax, ay, bx, by, hw); }, p, op);
}

void disc(Surface& s, double cx, double cy, double r, Paint p, double feather = 0) {
  s.fill(box_around(cx, cy, r + feather + 1), [=](double x, double y) { return sd_circle(x, y, cx, cy, r); }, p,
         Op::Over, feather);
}

// Ink height of "0" in logical units for a face, as units per font unit.
double units_for(const GlyphFace& face, double ink_height) {
  const Box ref = face.measure("0");
  return ref.y1 > ref.y0 ? ink_height / (ref.y1 - ref.y0) : 0;
}

void build_track(ImageLibrary& lib, double scale, const GlyphFace& face, const TrackArt& t) {
  const double w = t.travel + 2 * kTrackPad;
  auto set = make_set(t.name, w, kTrackHeight, kTrackPad, kTrackRailY, scale, 1);
  Surface s(set->frames[0], scale);
  const double y = kTrackRailY, x0 = kTrackPad;

  s.fill({0, 0, w, kTrackHeight},
         [=](double px, double py) { return sd_round_rect(px, py, 0.5, 0.5, w - 0.5, kTrackHeight - 0.5, {18, 18, 18, 18}); },
         kPanel);
  s.fill({0, 0, w, kTrackHeight},
         [=](double px, double py) {
           return std::abs(sd_round_rect(px, py, 0.5, 0.5, w - 0.5, kTrackHeight - 0.5, {18, 18, 18, 18}) + 0.75) - 0.75;
         },
         kRim);

  capsule(s, x0, y, x0 + t.travel, y, 2.5, rgb(242, 244, 247, 0.28f));

  auto labelled = [&](int u) {
    for (int l : t.labels) if (l == u) return true;
    return false;
  };
  for (int u = 0; u <= t.max_units; ++u) {
    const double x = x0 + u * t.px_per_unit;
    if (labelled(u)) {
      capsule(s, x, y + 8, x, y + 16, 0.9, rgb(242, 244, 247, 0.85f));
    } else if (u % t.medium_every == 0) {
      capsule(s, x, y + 8, x, y + 13, 0.75, rgb(242, 244, 247, 0.55f));
    } else {
      capsule(s, x, y + 8, x, y + 11, 0.6, rgb(242, 244, 247, 0.32f));
    }
  }
  if (face.ok()) {
    const double units = units_for(face, 11);
    for (int l : t.labels)
      face.draw_centred(s, std::to_string(l), x0 + l * t.px_per_unit, y - 24, units, rgb(242, 244, 247, 0.78f));
  }
  lib.put(t.id, set);
}

// The covered stretch: the full length; the knob draws as much of it as it has travelled.
void build_fill(ImageLibrary& lib, double scale) {
  const double len = kTrackFillLength;
  auto set = make_set("timer_track_fill", len + 2 * kTrackFillCap, 2 * kTrackFillCap, 0, 0, scale, 1);
  Surface s(set->frames[0], scale);
  capsule(s, kTrackFillCap, kTrackFillCap, kTrackFillCap + len, kTrackFillCap, 2.5, kAmber);
  lib.put(kTimerTrackFill, set);
}

// Frame 0 at rest, frame 1 held: larger, with an amber halo under the finger.
void build_knob(ImageLibrary& lib, double scale) {
  const double c = kTimerKnobSize / 2;
  auto set = make_set("timer_knob", kTimerKnobSize, kTimerKnobSize, c, c, scale, 2);
  for (int f = 0; f < 2; ++f) {
    Surface s(set->frames[f], scale);
    const double r = f == 0 ? 15 : 17;
    if (f == 1) disc(s, c, c, 27, with_alpha(kAmber, 0.28f));
    disc(s, c, c + 1.5, r + 1.5, rgb(0, 0, 0, 0.45f), 2.5);
    disc(s, c, c, r, kPale);
    disc(s, c, c, 4.5, kAmber);
  }
  lib.put(kTimerKnob, set);
}

// One frame per value 0-59: the number in a dark tag whose point rests on the knob.
void build_bubble(ImageLibrary& lib, double scale, const GlyphFace& face) {
  const double w = kTimerBubbleWidth, h = kTimerBubbleHeight, body = h - 7;
  auto set = make_set("timer_value", w, h, w / 2, h, scale, 60);
  const double units = face.ok() ? units_for(face, 15) : 0;
  for (int v = 0; v < 60; ++v) {
    Surface s(set->frames[v], scale);
    s.fill({0, 0, w, body + 1}, [=](double x, double y) { return sd_round_rect(x, y, 0.5, 0.5, w - 0.5, body, {9, 9, 9, 9}); },
           kSolid);
    const Pt tip[] = {{w / 2 - 7, body - 1}, {w / 2 + 7, body - 1}, {w / 2, h - 0.5}};
    s.fill({w / 2 - 8, body - 2, w / 2 + 8, h}, [&](double x, double y) { return sd_polygon(x, y, tip, 3); }, kSolid);
    s.fill({0, 0, w, body + 1},
           [=](double x, double y) { return std::abs(sd_round_rect(x, y, 0.5, 0.5, w - 0.5, body, {9, 9, 9, 9}) + 0.6) - 0.6; },
           with_alpha(kAmber, 0.9f));
    if (units > 0) face.draw_centred(s, std::to_string(v), w / 2, body / 2, units, kPale);
  }
  lib.put(kTimerValue, set);
}

}  // namespace

void build_timer_setup(ImageLibrary& lib, double scale, const GlyphFace& face) {
  for (const TrackArt& t : kTracks) build_track(lib, scale, face, t);
  build_fill(lib, scale);
  build_knob(lib, scale);
  build_bubble(lib, scale, face);
}

}  // namespace qv::art
