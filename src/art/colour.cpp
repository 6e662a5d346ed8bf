// Colour-screen art: the hue/saturation square painted pixel by pixel at the render scale
// (each pixel its exact colour, so there are no bands), a cursor ring that reads on any
// colour, the apply buttons (a gold pill when there is gold enough, a grey one with a lock
// and the gold still needed when not) and the two-page switch in the mode bar's dark style.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/builders.h"
#include "art/geometry.h"
#include "art/icon.h"
#include "art/image_ids.h"

namespace qv::art {
namespace {

constexpr Paint kInkText = rgb(31, 35, 42);
constexpr Paint kPale = kIconPaint;
constexpr Paint kDisc = rgb(20, 22, 28, 0.82f);
constexpr Paint kGoldLight = rgb(255, 214, 102);
constexpr Paint kGoldMid = rgb(242, 178, 44);
constexpr Paint kGoldDeep = rgb(176, 118, 16);
constexpr Paint kLocked = rgb(222, 225, 230);
constexpr Paint kLockedText = rgb(96, 102, 114);

void pill(Icon& ic, double x0, double y0, double x1, double y1, Paint p) {
  const double r = (y1 - y0) / 2;
  ic.round_rect(x0, y0, x1, y1, r, p);
}

void pill_with(Surface& s, double x0, double y0, double x1, double y1, Paint top, Paint bottom) {
  const double r = (y1 - y0) / 2;
  s.fill_with({x0 - 1, y0 - 1, x1 + 1, y1 + 1},
              [=](double x, double y) { return sd_round_rect(x, y, x0, y0, x1, y1, {r, r, r, r}); },
              [=](double, double y) { return mix(top, bottom, static_cast<float>(std::clamp((y - y0) / (y1 - y0), 0.0, 1.0))); });
}

// Exact HSV at full value: hue turns once across, saturation falls from the top down.
void build_hue_square(ImageLibrary& lib, double scale) {
  auto set = make_set("hue_square", kHueSquareSize, kHueSquareSize, 0, 0, scale, 1);
  Bitmap& b = set->frames[0];
  for (int py = 0; py < b.height; ++py) {
    const double sat = 1.0 - (py + 0.5) / b.height;
    for (int px = 0; px < b.width; ++px) {
      const double h = (px + 0.5) / b.width * 6.0;
      const int sector = std::min(static_cast<int>(h), 5);
      const double f = h - sector;
      const double p = 1 - sat, q = 1 - sat * f, t = 1 - sat * (1 - f);
      double r = 1, g = t, bl = p;
      switch (sector) {
        case 0: r = 1, g = t, bl = p; break;
        case 1: r = q, g = 1, bl = p; break;
        case 2: r = p, g = 1, bl = t; break;
        case 3: r = p, g = q, bl = 1; break;
        case 4: r = t, g = p, bl = 1; break;
        default: r = 1, g = p, bl = q; break;
      }
      b.at(px, py) = {to_byte(static_cast<float>(r)), to_byte(static_cast<float>(g)), to_byte(static_cast<float>(bl)),
                      255};
    }
  }
  lib.put(kHueSquare, set);
}

// A white ring between two dark hairlines: visible on every colour of the square.
void build_cursor(ImageLibrary& lib, double scale) {
  const double c = kPickerCursorSize / 2;
  auto set = make_set("picker_cursor", kPickerCursorSize, kPickerCursorSize, c, c, scale, 1);
  Surface s(set->frames[0], scale);
  Icon ic(s);
  ic.ring(c, c, 9, rgb(20, 22, 28, 0.75f), 3.4);
  ic.ring(c, c, 9, rgb(255, 255, 255), 2.0);
  lib.put(kPickerCursor, set);
}

void lock_icon(Icon& ic, double cx, double cy, Paint p) {
  ic.arc(cx, cy - 5, 5.5, -90, 90, p, 1.8);
  ic.line(cx - 5.5, cy - 5, cx - 5.5, cy - 1, p, 1.8);
  ic.line(cx + 5.5, cy - 5, cx + 5.5, cy - 1, p, 1.8);
  ic.round_rect(cx - 8.5, cy - 1.5, cx + 8.5, cy + 11, 2.5, p);
}

void small_coin(Icon& ic, double cx, double cy, double r) {
  ic.disc(cx, cy, r, kGoldDeep);
  ic.disc(cx, cy, r - 2.2, kGoldLight);
  ic.ring(cx, cy, r - 5, rgb(176, 118, 16, 0.6f), 0.9);
}

// Frame 1 (and 0): ready, the label and the price. Frames 2, 3, 4: locked, the gold needed.
void build_apply(ImageLibrary& lib, double scale, const GlyphFace& face, ImageSetId id, const std::string& label) {
  const double w = kApplyButtonWidth, h = kApplyButtonHeight;
  auto set = make_set("apply_" + label, w, h, w / 2, h / 2, scale, 5);
  const char* needs[5] = {"", "", "NEEDS 1 GOLD", "NEEDS 5 GOLD", "NEEDS 10 GOLD"};
  for (int f = 0; f < 5; ++f) {
    Surface s(set->frames[f], scale);
    Icon ic(s);
    const double x0 = 4, y0 = 4, x1 = w - 4, y1 = h - 6;
    const double cy = (y0 + y1) / 2;
    pill(ic, x0, y0 + 2.5, x1, y1 + 2.5, rgb(0, 0, 0, 0.22f));
    if (f <= 1) {
      pill_with(s, x0, y0, x1, y1, kGoldLight, kGoldMid);
      ic.fill({x0 - 1, y0 - 1, x1 + 1, y1 + 1},
              [=](double x, double y) {
                return std::abs(sd_round_rect(x, y, x0, y0, x1, y1, {(y1 - y0) / 2, (y1 - y0) / 2, (y1 - y0) / 2,
                                                                     (y1 - y0) / 2})) - 0.6;
              },
              rgb(176, 118, 16, 0.55f));
      const std::string t = "APPLY " + label;
      const double cap = 15;
      // The price stands at the right: a coin and "1".
      const double price_w = 40;
      const double tw = cap_text_width(face, t, cap);
      const double left = x0 + (x1 - x0 - price_w - tw) / 2;
      draw_cap_text(s, face, t, left, cy + cap / 2, cap, kInkText);
      small_coin(ic, x1 - 46, cy, 10);
      draw_cap_text(s, face, "1", x1 - 31, cy + cap / 2, cap, kInkText);
    } else {
      pill(ic, x0, y0, x1, y1, kLocked);
      // What it would apply, and the gold it is waiting for.
      const std::string top = label, bottom = needs[f];
      const double cap = 13, small = 10;
      const double tw = std::max(cap_text_width(face, top, cap), cap_text_width(face, bottom, small));
      const double left = x0 + (x1 - x0 - tw + 28) / 2;
      lock_icon(ic, left - 20, cy - 2.5, kLockedText);
      draw_cap_text(s, face, top, left, cy - 2, cap, kLockedText);
      draw_cap_text(s, face, bottom, left, cy + 14, small, rgb(96, 102, 114, 0.8f));
    }
  }
  lib.put(id, set);
}

void build_page_switch(ImageLibrary& lib, double scale, const GlyphFace& face) {
  const double w = kPageSwitchWidth, h = kPageSwitchHeight;
  auto set = make_set("colour_page_switch", w, h, w / 2, h / 2, scale, 2);
  const char* labels[2] = {"DIGITS & CARDS", "BACKGROUND"};
  for (int f = 0; f < 2; ++f) {
    Surface s(set->frames[f], scale);
    Icon ic(s);
    pill(ic, 0, 0, w, h, kDisc);
    ic.round_rect_outline(0.75, 0.75, w - 0.75, h - 0.75, h / 2 - 0.75, rgb(255, 255, 255, 0.16f), 0.75);
    const double half = w / 2;
    pill(ic, f * half + 4, 4, f * half + half - 4, h - 4, kPale);
    for (int k = 0; k < 2; ++k) {
      const double cap = 13;
      const double tw = cap_text_width(face, labels[k], cap);
      draw_cap_text(s, face, labels[k], k * half + (half - tw) / 2, h / 2 + cap / 2, cap, k == f ? kInkText : kPale);
    }
  }
  lib.put(kColourPageSwitch, set);
}

}  // namespace

void build_colour(ImageLibrary& lib, double scale, const GlyphFace& face) {
  build_hue_square(lib, scale);
  build_cursor(lib, scale);
  build_apply(lib, scale, face, kApplyNumber, "DIGIT COLOUR");
  build_apply(lib, scale, face, kApplyFlip, "CARD COLOUR");
  build_apply(lib, scale, face, kApplyBackground, "BACKGROUND");
  build_page_switch(lib, scale, face);
}

}  // namespace qv::art
