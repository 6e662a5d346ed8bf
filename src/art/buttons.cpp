// Mode-bar buttons: a translucent dark disc with a pale line icon, one frame per state
// value. An amber ring marks the state that is "on"; frame 2 of the screen buttons carries a
// small return badge, since the next tap leads back to the plain clock.
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "art/builders.h"
#include "art/geometry.h"
#include "art/icon.h"
#include "art/image_ids.h"

namespace qv::art {
namespace {

constexpr double kC = kModeButtonSize / 2;
constexpr double kStroke = kIconStroke;
constexpr Paint kDisc = rgb(20, 22, 28, 0.75f);
constexpr Paint kDiscSolid = rgb(20, 22, 28);
constexpr Paint kIcon = kIconPaint;
constexpr Paint kDim = rgb(242, 244, 247, 0.38f);
constexpr Paint kAmber = rgb(255, 178, 56);


// --- The parts every button shares ---

void paint_base(Icon& ic, bool active) {
  ic.disc(kC, kC, kModeButtonRadius, kDisc);
  // A faint rim keeps the disc's outline on a dark background.
  ic.ring(kC, kC, kModeButtonRadius - 0.75, rgb(255, 255, 255, 0.16f), 0.75);
  if (active) ic.ring(kC, kC, kModeButtonRadius - 2.75, kAmber, 1.6);
}

// A pale badge with a circling arrow: the next tap returns to the clock.
void paint_return_badge(Icon& ic) {
  const double cx = 65, cy = 65, r = 10;
  ic.disc(cx, cy, r + 2.5, kDiscSolid, Op::Source);
  ic.disc(cx, cy, r, kIcon);
  ic.arc(cx, cy, 5, 90, 355, kDiscSolid, 1.4);
  // Arrowhead at the top of the circle, heading clockwise (to the right).
  ic.polygon({{cx - 0.5, cy - 5 - 3.3}, {cx + 3.7, cy - 5}, {cx - 0.5, cy - 5 + 3.3}}, kDiscSolid, 0.3);
}

// Round-capped strokes for the few digits the hour-format button shows; (x, y) is the
// top-left of a w x h box.
void stroke_digit(Icon& ic, char d, double x, double y, double w, double h) {
  const double x1 = x + w, y1 = y + h;
  switch (d) {
    case '1':
      ic.polyline({{x + w * 0.2, y + h * 0.22}, {x + w * 0.62, y}, {x + w * 0.62, y1}});
      break;
    case '2': {
      const double r = w / 2;
      ic.arc(x + r, y + r, r, 290, 480);
      const double ex = clock_x(x + r, r, 120), ey = clock_y(y + r, r, 120);
      ic.polyline({{ex, ey}, {x, y1}, {x1, y1}});
      break;
    }
    case '4':
      ic.polyline({{x + w * 0.72, y1}, {x + w * 0.72, y}, {x, y + h * 0.68}, {x1 + 1, y + h * 0.68}});
      break;
    default:
      break;
  }
}

void stroke_number(Icon& ic, const char* two) {
  const double w = 12.5, h = 24, gap = 6.5;
  const double x = kC - (2 * w + gap) / 2, y = kC - h / 2;
  stroke_digit(ic, two[0], x, y, w, h);
  stroke_digit(ic, two[1], x + w + gap, y, w, h);
}

// --- Icons ---

void bell(Icon& ic, double cx, double cy, double k) {
  // Dome, flaring body and rim as one outline, the clapper below it.
  const double top = cy - 15 * k, shoulder = cy - 6 * k, lip = cy + 9 * k;
  ic.polygon({{cx - 8 * k, shoulder},
              {cx - 6 * k, top + 3 * k},
              {cx, top},
              {cx + 6 * k, top + 3 * k},
              {cx + 8 * k, shoulder},
              {cx + 10 * k, lip - 3 * k},
              {cx + 15 * k, lip},
              {cx - 15 * k, lip},
              {cx - 10 * k, lip - 3 * k}},
             kIcon, 1.2 * k);
  ic.disc(cx, top - 1.5 * k, 2.6 * k);
  ic.disc(cx, lip + 5 * k, 3.6 * k);
}

void paint_alert(Icon& ic, int frame) {
  if (frame == 0) {
    bell(ic, kC, kC + 1, 1.1);
    // The slash, cut clear of the bell so it reads at a glance.
    ic.line(24, 22, 60, 62, kDiscSolid, kStroke + 2.5, Op::Source);
    ic.line(24, 22, 60, 62);
  } else if (frame == 1) {
    bell(ic, kC, kC + 1, 0.9);
    for (double r : {20.0, 26.5}) {
      ic.arc(kC, kC - 2, r, 58, 112);
      ic.arc(kC, kC - 2, r, 248, 302);
    }
  } else {
    ic.round_rect_outline(35, 24, 49, 60, 3.5);
    ic.line(40, 54.5, 44, 54.5, kIcon, 1.3);
    for (int side : {-1, 1}) {
      const double x = kC + side * 14.5;
      ic.polyline({{x, 30}, {x + side * 3.5, 36}, {x, 42}, {x + side * 3.5, 48}, {x, 54}}, kIcon, 1.7);
      const double xo = kC + side * 21.5;
      ic.polyline({{xo, 36}, {xo + side * 3, 42}, {xo, 48}}, kIcon, 1.7);
    }
  }
}

void paint_seconds(Icon& ic) {
  const double r = 20, sweep = 245;
  ic.ring(kC, kC, r, kDim, 1.6);
  ic.arc(kC, kC, r, 0, sweep, kIcon, kStroke + 0.3);
  ic.line(kC, kC, clock_x(kC, r - 6, sweep), clock_y(kC, r - 6, sweep), kIcon, 1.5);
  ic.disc(kC, kC, 3);
}

void paint_date(Icon& ic) {
  ic.round_rect_outline(24, 27, 60, 61, 5);
  ic.round_rect(24, 27, 60, 36, 3);
  ic.line(33, 22, 33, 30, kDiscSolid, kStroke + 1.5, Op::Source);
  ic.line(51, 22, 51, 30, kDiscSolid, kStroke + 1.5, Op::Source);
  ic.line(33, 22, 33, 30);
  ic.line(51, 22, 51, 30);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col) {
      const double x = 30 + col * 9, y = 41 + row * 9;
      ic.round_rect(x, y, x + 5.5, y + 5.5, 1.2, row == 1 && col == 2 ? kDim : kIcon);
    }
}

void paint_stopwatch(Icon& ic) {
  const double cy = kC + 4, r = 18;
  ic.ring(kC, cy, r);
  ic.line(kC, cy - r - 1, kC, cy - r - 5, kIcon, 2);
  ic.line(kC - 5, cy - r - 6, kC + 5, cy - r - 6);
  ic.line(clock_x(kC, r + 2.5, 45), clock_y(cy, r + 2.5, 45), clock_x(kC, r + 5.5, 45), clock_y(cy, r + 5.5, 45),
          kIcon, 2);
  ic.line(kC, cy, clock_x(kC, 11, 50), clock_y(cy, 11, 50), kIcon, 1.8);
  ic.disc(kC, cy, 2.8);
}

void paint_timer(Icon& ic) {
  ic.line(27, 22, 57, 22);
  ic.line(27, 62, 57, 62);
  ic.polyline({{31, 23}, {31, 30}, {40, 42}, {31, 54}, {31, 61}}, kIcon, 1.8);
  ic.polyline({{53, 23}, {53, 30}, {44, 42}, {53, 54}, {53, 61}}, kIcon, 1.8);
  ic.polygon({{36, 31}, {48, 31}, {42, 38.5}}, kIcon, 0.6);
  ic.polygon({{42, 49}, {49.5, 58}, {34.5, 58}}, kIcon, 0.6);
}

void paint_analog(Icon& ic) {
  const double r = 21;
  ic.ring(kC, kC, r);
  for (int q = 0; q < 4; ++q)
    ic.line(clock_x(kC, r - 5.5, q * 90), clock_y(kC, r - 5.5, q * 90), clock_x(kC, r - 3.5, q * 90),
            clock_y(kC, r - 3.5, q * 90), kIcon, 1.4);
  ic.line(kC, kC, clock_x(kC, 10, 300), clock_y(kC, 10, 300), kIcon, 2.4);
  ic.line(kC, kC, clock_x(kC, 14.5, 60), clock_y(kC, 14.5, 60), kIcon, 1.7);
  ic.disc(kC, kC, 3);
}

void put_button(ImageLibrary& lib, double scale, ImageSetId id, const std::string& name,
                const std::function<void(Icon&, int)>& paint) {
  auto set = make_set(name, kModeButtonSize, kModeButtonSize, kC, kC, scale, 3);
  for (int f = 0; f < 3; ++f) {
    Surface s(set->frames[f], scale);
    Icon ic(s);
    paint(ic, f);
  }
  lib.put(id, set);
}

// The screen buttons: 0 idle, 1 on their screen (amber ring), 2 leading back (badge).
void put_screen_button(ImageLibrary& lib, double scale, ImageSetId id, const std::string& name,
                       void (*icon)(Icon&)) {
  put_button(lib, scale, id, name, [icon](Icon& ic, int f) {
    paint_base(ic, f == 1);
    icon(ic);
    if (f == 2) paint_return_badge(ic);
  });
}

}  // namespace

void build_buttons(ImageLibrary& lib, double scale) {
  put_button(lib, scale, kButtonAlertMode, "button_alert_mode", [](Icon& ic, int f) {
    paint_base(ic, f != 0);
    paint_alert(ic, f);
  });
  put_screen_button(lib, scale, kButtonSeconds, "button_seconds", paint_seconds);
  put_screen_button(lib, scale, kButtonDate, "button_date", paint_date);
  put_button(lib, scale, kButtonHourFormat, "button_hour_format", [](Icon& ic, int f) {
    paint_base(ic, f == 1);
    stroke_number(ic, f == 1 ? "12" : "24");
    if (f == 2) paint_return_badge(ic);
  });
  put_screen_button(lib, scale, kButtonStopwatch, "button_stopwatch", paint_stopwatch);
  put_screen_button(lib, scale, kButtonTimer, "button_timer", paint_timer);
  put_screen_button(lib, scale, kButtonAnalog, "button_analog", paint_analog);
}

}  // namespace qv::art
