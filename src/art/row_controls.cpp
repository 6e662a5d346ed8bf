// The pills of the control rows: the mode bar's translucent dark disc drawn long, with a
// pale line icon in the middle; the row's main action (start) carries the amber ring that
// marks "on" in the mode bar. Image numbers pick frames 0, 1, 2; the three look alike, so a
// tap replays the pop-in without the control seeming to change its meaning.
#include <cmath>

#include "art/builders.h"
#include "art/geometry.h"
#include "art/image_ids.h"

namespace qv::art {
namespace {

constexpr double kW = kRowControlWidth, kH = kRowControlHeight;
constexpr double kCx = kW / 2, kCy = kH / 2;
constexpr Paint kPill = rgb(20, 22, 28, 0.75f);
constexpr Paint kPale = rgb(242, 244, 247);
constexpr Paint kAmber = rgb(255, 178, 56);

double sd_pill(double x, double y, double inset) {
  const double r = kH / 2 - inset;
  return sd_round_rect(x, y, inset, inset, kW - inset, kH - inset, {r, r, r, r});
}

void paint_pill(Surface& s, bool primary) {
  s.fill({0, 0, kW, kH}, [](double x, double y) { return sd_pill(x, y, 0.5); }, kPill);
  s.fill({0, 0, kW, kH}, [](double x, double y) { return std::abs(sd_pill(x, y, 0.5) + 0.75) - 0.75; },
         rgb(255, 255, 255, 0.16f));
  if (primary) s.fill({0, 0, kW, kH}, [](double x, double y) { return std::abs(sd_pill(x, y, 2.75) + 1.6) - 1.6; }, kAmber);
}

void paint_play(Surface& s) {
  const Pt tri[] = {{kCx - 9, kCy - 14}, {kCx + 15, kCy}, {kCx - 9, kCy + 14}};
  s.fill({kCx - 14, kCy - 19, kCx + 20, kCy + 19}, [&](double x, double y) { return sd_polygon(x, y, tri, 3) - 2; },
         kPale);
}

void paint_stop(Surface& s) {
  s.fill({kCx - 16, kCy - 16, kCx + 16, kCy + 16},
         [](double x, double y) { return sd_round_rect(x, y, kCx - 13, kCy - 13, kCx + 13, kCy + 13, {4, 4, 4, 4}); },
         kPale);
}

// A circling arrow, open at the top right, its head pointing clockwise: back to the start.
void paint_reset(Surface& s) {
  const double r = 15, hw = 2.6;
  s.fill(box_around(kCx, kCy, r + hw + 1), [=](double x, double y) { return dist_arc(x, y, kCx, kCy, r, 60, 330) - hw; },
         kPale);
  const double ax = clock_x(kCx, r, 330), ay = clock_y(kCy, r, 330);
  const Pt head[] = {{ax - 7, ay - 6}, {ax + 7, ay + 1}, {ax - 4, ay + 8}};
  s.fill({ax - 9, ay - 9, ax + 9, ay + 10}, [&](double x, double y) { return sd_polygon(x, y, head, 3) - 0.6; }, kPale);
}

void put(ImageLibrary& lib, double scale, ImageSetId id, const char* name, bool primary, void (*icon)(Surface&)) {
  auto set = make_set(name, kW, kH, kCx, kCy, scale, 3);
  for (Bitmap& frame : set->frames) {
    Surface s(frame, scale);
    paint_pill(s, primary);
    icon(s);
  }
  lib.put(id, set);
}

}  // namespace

void build_row_controls(ImageLibrary& lib, double scale) {
  put(lib, scale, kTimerStart, "timer_start", true, paint_play);
  put(lib, scale, kTimerReset, "timer_reset", false, paint_reset);
  put(lib, scale, kTimerStop, "timer_stop", false, paint_stop);
}

}  // namespace qv::art
