// The stopwatch and lap-list controls, in the mode bar's language: translucent dark shapes
// with a faint rim and pale line icons, amber for what is lit. The start / pause / reset row
// is made of pills; the others are discs. Frames: 0 at rest; for the row, 1 and 2 the two
// alternating lit forms that the image numbers step through (amber rim, then amber rim and
// icon); for the lap, clear and screenshot buttons, 1 while acting.
#include <cmath>
#include <functional>
#include <string>

#include "art/builders.h"
#include "art/geometry.h"
#include "art/control_style.h"
#include "art/icon.h"
#include "art/image_ids.h"

namespace qv::art {
namespace {

using namespace control;

void disc_base(Icon& ic, double size, bool lit) {
  const double c = size / 2, r = size / 2 - 2;
  ic.disc(c, c, r, kDisc);
  ic.ring(c, c, r - 0.75, kRim, 0.75);
  if (lit) ic.ring(c, c, r - 2.75, kAmber, 1.6);
}

// --- icons, centred on (cx, cy), k the size factor ---

void icon_play(Icon& ic, double cx, double cy, Paint p) {
  ic.polygon({{cx - 9, cy - 14}, {cx + 14, cy}, {cx - 9, cy + 14}}, p, 2.2);
}

void icon_pause(Icon& ic, double cx, double cy, Paint p) {
  ic.round_rect(cx - 12, cy - 14, cx - 4, cy + 14, 2, p);
  ic.round_rect(cx + 4, cy - 14, cx + 12, cy + 14, 2, p);
}

// A circle arrow turning back (anticlockwise) to the top: back to zero.
void icon_reset(Icon& ic, double cx, double cy, Paint p) {
  const double r = 13;
  ic.arc(cx, cy, r, 60, 350, p, kStroke + 0.2);
  // Arrowhead at the top-left end of the arc, pointing anticlockwise.
  const double ax = clock_x(cx, r, 350), ay = clock_y(cy, r, 350);
  ic.polygon({{ax + 5.5, ay - 0.5}, {ax - 3.5, ay - 6.5}, {ax - 3.5, ay + 6.5}}, p, 0.6);
  ic.disc(cx, cy, 2.6, p);
}

// A flag on its pole, the chequer in two rows: a lap is a marked moment.
void icon_flag(Icon& ic, double cx, double cy, double k, Paint p) {
  const double x0 = cx - 13 * k, top = cy - 18 * k, bottom = cy + 18 * k;
  ic.line(x0, top, x0, bottom, p, kStroke * k);
  const double fx0 = x0 + 1.5 * k, fx1 = cx + 17 * k, fy0 = top + 1 * k, fy1 = cy + 4 * k;
  ic.round_rect_outline(fx0, fy0, fx1, fy1, 2 * k, p, 1.7 * k);
  const double cw = (fx1 - fx0) / 4, ch = (fy1 - fy0) / 2;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 4; ++col)
      if ((row + col) % 2 == 0) ic.round_rect(fx0 + col * cw, fy0 + row * ch, fx0 + (col + 1) * cw, fy0 + (row + 1) * ch, 0.8 * k, p);
}

// List lines with a cross: empty the laps.
void icon_clear(Icon& ic, double cx, double cy, Paint p) {
  for (int i = 0; i < 3; ++i) ic.line(cx - 15, cy - 10 + i * 9, cx + 3, cy - 10 + i * 9, p, 1.9);
  const double x = cx + 10, y = cy + 7, s = 6;
  ic.line(x - s, y - s, x + s, y + s, p, 2.1);
  ic.line(x - s, y + s, x + s, y - s, p, 2.1);
}

// Numbered rows: the lap list.
void icon_list(Icon& ic, double cx, double cy, Paint p) {
  for (int i = 0; i < 3; ++i) {
    const double y = cy - 11 + i * 11;
    ic.disc(cx - 13, y, 2.6, p);
    ic.line(cx - 6, y, cx + 15, y, p, 2);
  }
}

void icon_camera(Icon& ic, double cx, double cy, Paint p) {
  ic.round_rect_outline(cx - 17, cy - 9, cx + 17, cy + 14, 4, p, 2);
  ic.polygon({{cx - 7, cy - 9}, {cx - 4, cy - 15}, {cx + 4, cy - 15}, {cx + 7, cy - 9}}, p, 1);
  ic.ring(cx, cy + 2.5, 6.5, p, 2);
  ic.disc(cx + 11.5, cy - 4, 1.6, p);
}

// Three small buttons in a row: bring up the mode bar.
void icon_bar(Icon& ic, double cx, double cy, Paint p) {
  for (int i = -1; i <= 1; ++i) ic.ring(cx + i * 12, cy, 4.6, p, 1.8);
  ic.line(cx - 17, cy + 13, cx + 17, cy + 13, p, 1.6);
}

void icon_check(Icon& ic, double cx, double cy, Paint p) {
  ic.polyline({{cx - 9, cy + 1}, {cx - 3, cy + 7}, {cx + 10, cy - 7}}, p, 2.6);
}

using Painter = std::function<void(Icon&, int frame)>;

void put(ImageLibrary& lib, double scale, ImageSetId id, const std::string& name, double w, double h, int frames,
         const Painter& paint) {
  auto set = make_set(name, w, h, w / 2, h / 2, scale, frames);
  for (int f = 0; f < frames; ++f) {
    Surface s(set->frames[f], scale);
    Icon ic(s);
    paint(ic, f);
  }
  lib.put(id, set);
}

void put_row_control(ImageLibrary& lib, double scale, ImageSetId id, const std::string& name,
                     void (*icon)(Icon&, double, double, Paint)) {
  const double w = kRowControlWidth, h = kRowControlHeight;
  put(lib, scale, id, name, w, h, 3, [=](Icon& ic, int f) {
    paint_pill(ic, w, h, f != 0);
    icon(ic, w / 2, h / 2, f == 2 ? kAmber : kIcon);
  });
}

void put_disc_control(ImageLibrary& lib, double scale, ImageSetId id, const std::string& name, double size,
                      int frames, const std::function<void(Icon&, double c, Paint)>& icon) {
  put(lib, scale, id, name, size, size, frames, [=](Icon& ic, int f) {
    disc_base(ic, size, f == 1);
    icon(ic, size / 2, f == 1 ? kAmber : kIcon);
  });
}

}  // namespace

void build_stopwatch_controls(ImageLibrary& lib, double scale) {
  put_row_control(lib, scale, kStopStart, "stop_start", icon_play);
  put_row_control(lib, scale, kStopPause, "stop_pause", icon_pause);
  put_row_control(lib, scale, kStopReset, "stop_reset", icon_reset);
  put_disc_control(lib, scale, kLapRecord, "lap_record", kLapButtonSize, 2,
                   [](Icon& ic, double c, Paint p) { icon_flag(ic, c + 2, c, 1.15, p); });
  put_disc_control(lib, scale, kLapClear, "lap_clear", kSmallControlSize, 2,
                   [](Icon& ic, double c, Paint p) { icon_clear(ic, c, c, p); });
  put_disc_control(lib, scale, kLapListOpen, "lap_list", kSmallControlSize, 1,
                   [](Icon& ic, double c, Paint p) { icon_list(ic, c, c, p); });
  put_disc_control(lib, scale, kLapScreenshot, "lap_screenshot", kSmallControlSize, 2,
                   [](Icon& ic, double c, Paint p) { icon_camera(ic, c, c, p); });
  put_disc_control(lib, scale, kLapBar, "lap_bar", kSmallControlSize, 1,
                   [](Icon& ic, double c, Paint p) { icon_bar(ic, c, c, p); });
  put(lib, scale, kLapCountChip, "lap_count_chip", kLapChipWidth, kLapChipHeight, 1, [](Icon& ic, int) {
    const double r = kLapChipHeight / 2 - 1;
    ic.round_rect(1, 1, kLapChipWidth - 1, kLapChipHeight - 1, r, rgb(242, 244, 247, 0.92f));
  });
  // The saving indicator: a pill with a camera and an amber tick, no words to translate.
  put(lib, scale, kLapSaving, "lap_saving", kSavingWidth, kSavingHeight, 1, [](Icon& ic, int) {
    paint_pill(ic, kSavingWidth, kSavingHeight, true);
    icon_camera(ic, kSavingWidth / 2 - 26, kSavingHeight / 2, kIcon);
    icon_check(ic, kSavingWidth / 2 + 30, kSavingHeight / 2, kAmber);
  });
}

}  // namespace qv::art
