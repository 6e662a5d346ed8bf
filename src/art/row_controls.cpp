// The timer's row of pills, on the pill the stopwatch's row stands on (art/control_style.h),
// so the two rows read as one family: the mode bar's translucent dark shape drawn long, a
// faint rim and a pale line icon. Frames follow the image numbers: 0 at rest, then 1 and 2 the two
// lit forms a tap steps through (amber rim; amber rim and icon).
#include <cmath>

#include "art/builders.h"
#include "art/geometry.h"
#include "art/control_style.h"
#include "art/image_ids.h"

namespace qv::art {
namespace {

using namespace control;

constexpr double kW = kRowControlWidth, kH = kRowControlHeight;

void icon_play(Icon& ic, double cx, double cy, Paint p) {
  ic.polygon({{cx - 9, cy - 14}, {cx + 14, cy}, {cx - 9, cy + 14}}, p, 2.2);
}

// The stopwatch's reset: a circle arrow turning back to the top.
void icon_reset(Icon& ic, double cx, double cy, Paint p) {
  const double r = 13;
  ic.arc(cx, cy, r, 60, 350, p, kStroke + 0.2);
  const double ax = clock_x(cx, r, 350), ay = clock_y(cy, r, 350);
  ic.polygon({{ax + 5.5, ay - 0.5}, {ax - 3.5, ay - 6.5}, {ax - 3.5, ay + 6.5}}, p, 0.6);
  ic.disc(cx, cy, 2.6, p);
}

void icon_stop(Icon& ic, double cx, double cy, Paint p) { ic.round_rect(cx - 12, cy - 12, cx + 12, cy + 12, 3.5, p); }

void put(ImageLibrary& lib, double scale, ImageSetId id, const char* name, void (*icon)(Icon&, double, double, Paint)) {
  auto set = make_set(name, kW, kH, kW / 2, kH / 2, scale, 3);
  for (int f = 0; f < 3; ++f) {
    Surface s(set->frames[f], scale);
    Icon ic(s);
    paint_pill(ic, kW, kH, f != 0);
    icon(ic, kW / 2, kH / 2, f == 2 ? kAmber : kIcon);
  }
  lib.put(id, set);
}

}  // namespace

void build_row_controls(ImageLibrary& lib, double scale) {
  put(lib, scale, kTimerStart, "timer_start", icon_play);
  put(lib, scale, kTimerReset, "timer_reset", icon_reset);
  put(lib, scale, kTimerStop, "timer_stop", icon_stop);
}

}  // namespace qv::art
