// Alert settings art in the mode bar's language: dark discs with pale line icons, an amber
// ring for what is chosen, white cards on the settings paper. Every state that matters is
// told by shape as well as colour (a tick against a dash, a bell or an hourglass badge, a
// padlock), so the looks stay apart without colour vision.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "art/alert_art.h"
#include "art/builders.h"
#include "art/geometry.h"
#include "art/icon.h"

namespace qv::art {
namespace {

// Paints the alert screens' images at the requested render scale and files them in the image
// library under their set numbers. The two public functions at the end run the builders; a builder
// makes a set of frames, opens a Surface on each frame, draws in logical units and puts the
// finished set. Icon helpers take a centre and a scale k, so one bell or padlock serves badges,
// switches and buttons. Builders share only the library and this palette, and a frame's index is
// the state it shows, so frames must not be reordered.
constexpr Paint kInk = rgb(31, 35, 42);
constexpr Paint kMuted = rgb(104, 110, 122);
constexpr Paint kCard = rgb(255, 255, 255);
constexpr Paint kShadow = rgb(31, 35, 42, 0.07f);
constexpr Paint kDisc = rgb(20, 22, 28, 0.85f);
// The same RGB as kDisc but opaque, so the white card or overlay behind a disc does not tint it.
constexpr Paint kDiscSolid = rgb(20, 22, 28);
constexpr Paint kPale = kIconPaint;
constexpr Paint kAmber = rgb(255, 178, 56);
constexpr Paint kAmberDeep = rgb(190, 128, 18);
constexpr Paint kGrey = rgb(160, 165, 174);
constexpr Paint kGreyLight = rgb(214, 217, 222);
constexpr Paint kNavy = rgb(27, 31, 44);
constexpr Paint kNavyPanel = rgb(40, 46, 64);
constexpr Paint kCardLine = rgb(31, 35, 42, 0.12f);
constexpr Paint kLabelCard = rgb(234, 236, 240);

// The shadow is the same shape moved down 2 units, so a caller must stop y1 at least 2 short of
// the frame's bottom or the shadow is cut off. With h = 146 and y1 = h - 3 = 143, the shadow ends
// at 145.
void card(Icon& ic, double x0, double y0, double x1, double y1, double r, Paint fill = kCard) {
  ic.round_rect(x0, y0 + 2, x1, y1 + 2, r, kShadow);
  ic.round_rect(x0, y0, x1, y1, r, fill);
}

// --- small icons, drawn around a centre at scale k ---

void bell(Icon& ic, double cx, double cy, double k, Paint p) {
  // The body starts 10k above the centre but the clapper ends 11.8k below it (6 + 3.4 + 2.4), so
  // the bell hangs low. Callers make up for it by passing a cy slightly above the middle they
  // want.
  const double top = cy - 10 * k, shoulder = cy - 4 * k, lip = cy + 6 * k;
  ic.polygon({{cx - 5.5 * k, shoulder}, {cx - 4 * k, top + 2 * k}, {cx, top}, {cx + 4 * k, top + 2 * k},
              {cx + 5.5 * k, shoulder}, {cx + 7 * k, lip - 2 * k}, {cx + 10 * k, lip}, {cx - 10 * k, lip},
              {cx - 7 * k, lip - 2 * k}},
             p, 0.8 * k);
  ic.disc(cx, lip + 3.4 * k, 2.4 * k, p);
}

// The two diagonals cross at the centre and form the glass. The small filled triangle is the sand,
// kept in the lower half from cy + 3k to cy + 8.5k, which gives the icon an upright direction.
void hourglass(Icon& ic, double cx, double cy, double k, Paint p) {
  const double w = 7 * k, h = 10 * k, hw = 1.3 * k;
  ic.line(cx - w - k, cy - h, cx + w + k, cy - h, p, hw);
  ic.line(cx - w - k, cy + h, cx + w + k, cy + h, p, hw);
  ic.polyline({{cx - w, cy - h}, {cx + w, cy + h}}, p, hw);
  ic.polyline({{cx + w, cy - h}, {cx - w, cy + h}}, p, hw);
  ic.polygon({{cx - w * 0.6, cy + h * 0.85}, {cx + w * 0.6, cy + h * 0.85}, {cx, cy + h * 0.3}}, p, 0.3 * k);
}

void phone_buzz(Icon& ic, double cx, double cy, double k, Paint p) {
  ic.round_rect_outline(cx - 5 * k, cy - 9 * k, cx + 5 * k, cy + 9 * k, 2 * k, p, 1.4 * k);
  // Multiplying each outward offset by side mirrors the zigzag: its points alternate between 9.5k
  // and 12k from the centre on both sides of the phone.
  for (int side : {-1, 1}) {
    const double x = cx + side * 9.5 * k;
    ic.polyline({{x, cy - 6 * k}, {x + side * 2.5 * k, cy - 3 * k}, {x, cy}, {x + side * 2.5 * k, cy + 3 * k},
                 {x, cy + 6 * k}},
                p, 1.2 * k);
  }
}

// The hole is painted, not cut, so pass the colour of whatever lies behind the lock. The shackle's
// legs run down to cy while the body starts at cy - 0.5k; that overlap keeps a gap from showing
// between them.
void padlock(Icon& ic, double cx, double cy, double k, Paint body, Paint hole) {
  ic.arc(cx, cy - 3 * k, 4.2 * k, 270, 450, body, 1.5 * k);
  ic.line(cx - 4.2 * k, cy - 3 * k, cx - 4.2 * k, cy, body, 1.5 * k);
  ic.line(cx + 4.2 * k, cy - 3 * k, cx + 4.2 * k, cy, body, 1.5 * k);
  ic.round_rect(cx - 6.5 * k, cy - 0.5 * k, cx + 6.5 * k, cy + 8.5 * k, 1.6 * k, body);
  ic.disc(cx, cy + 3.6 * k, 1.4 * k, hole);
}

// The stroke hw is separate from k, so a smaller tick can keep nearly the same weight: 2.4 at
// scale 1.0 for the hour check, 2.2 at 0.9 for the pick image.
void tick(Icon& ic, double cx, double cy, double k, Paint p, double hw) {
  ic.polyline({{cx - 9 * k, cy + 0.5 * k}, {cx - 3 * k, cy + 6.5 * k}, {cx + 9.5 * k, cy - 6.5 * k}}, p, hw);
}

void play_triangle(Icon& ic, double cx, double cy, double r, Paint p) {
  // The corners lie at -0.55r, -0.55r and +r, which average close to zero, so the triangle
  // balances on cx by its weight and not by its bounding box.
  ic.polygon({{cx - r * 0.55, cy - r}, {cx + r, cy}, {cx - r * 0.55, cy + r}}, p, r * 0.12);
}

void coin(Icon& ic, double cx, double cy, double r) {
  // Painted from the outside in: the amber face covers the deep disc out to 0.78r, leaving a
  // darker rim of 0.22r, about 1.4 units on a coin of radius 6.5.
  ic.disc(cx, cy, r, kAmberDeep);
  ic.disc(cx, cy, r * 0.78, kAmber);
  ic.ring(cx, cy, r * 0.5, with_alpha(kAmberDeep, 0.7f), r * 0.09);
}

// --- schedules ---

void build_hour_check(ImageLibrary& lib, double scale) {
  const double c = kHourCheckSize / 2;
  auto set = make_set("hour_check", kHourCheckSize, kHourCheckSize, c, c, scale, 2);
  {
    Surface s(set->frames[0], scale);
    Icon ic(s);
    // White fill under the ring keeps the off state readable on any background; the dash is the
    // shape that tells it from the tick.
    ic.disc(c, c, 24, kCard);
    ic.ring(c, c, 23, kGrey, 1.6);
    ic.line(c - 7, c, c + 7, c, kGrey, 2.0);
  }
  {
    Surface s(set->frames[1], scale);
    Icon ic(s);
    ic.disc(c, c, 25, kDiscSolid);
    ic.ring(c, c, 22.2, kAmber, 1.6);
    tick(ic, c, c, 1.0, kPale, 2.4);
  }
  lib.put(kHourCheck, set);
}

void hour_card(Surface& s, const GlyphFace& face, const std::string& digits, Paint ink) {
  Icon ic(s);
  const double w = kHourLabelWidth, h = kHourLabelHeight;
  card(ic, 1, 1, w - 1, h - 2, 7, kLabelCard);
  // The flip card's seam, one unit high around the middle (19.5 to 20.5). The fill box is 0.1
  // larger above and below. It is drawn before the digits so that they cover it.
  ic.fill({1, h / 2 - 0.6, w - 1, h / 2 + 0.6}, [=](double x, double y) { return sd_rect(x, y, 1, h / 2 - 0.5, w - 1, h / 2 + 0.5); },
          kCardLine);
  // The text's y is half its size below the middle: 20 + 11 = 31 for size 22. The other labels
  // that are centred on h / 2 follow the same rule, so change the size and the offset together.
  draw_cap_text_centred(s, face, digits, w / 2, h / 2 + 11, 22, ink);
}

void build_hour_labels(ImageLibrary& lib, double scale, const GlyphFace& face) {
  auto set = make_set("hour_label", kHourLabelWidth, kHourLabelHeight, kHourLabelWidth / 2, kHourLabelHeight / 2,
                      scale, 24);
  for (int h = 0; h < 24; ++h) {
    // Two digits and the terminating zero; h stops at 23, so "%02d" always fits. The frame index
    // is the hour itself.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", h);
    Surface s(set->frames[static_cast<size_t>(h)], scale);
    hour_card(s, face, digits, kInk);
  }
  lib.put(kHourLabel, set);
  // A set of its own, because the hour label set has exactly 24 frames, 0 to 23. Its muted ink
  // sets it apart from real hours.
  auto end = make_set("hour_label_24", kHourLabelWidth, kHourLabelHeight, kHourLabelWidth / 2, kHourLabelHeight / 2,
                      scale, 1);
  Surface s(end->frames[0], scale);
  hour_card(s, face, "24", kMuted);
  lib.put(kHourLabel24, end);
}

void build_schedule_switch(ImageLibrary& lib, double scale, const GlyphFace& face) {
  const double w = kScheduleSwitchWidth, h = kScheduleSwitchHeight, r = h / 2;
  auto set = make_set("schedule_switch", w, h, w / 2, h / 2, scale, 2);
  for (int f = 0; f < 2; ++f) {
    Surface s(set->frames[static_cast<size_t>(f)], scale);
    Icon ic(s);
    ic.round_rect(0, 0, w, h, r, kDisc);
    // The chosen half is a pale pill with dark ink; the other stays dark with pale ink.
    const double x0 = f == 0 ? 4 : w / 2, x1 = f == 0 ? w / 2 : w - 4;
    // The pill is inset by 4, and its radius is reduced by the same 4 (28 to 24), so its outer end
    // stays concentric with the switch's. In frame 0 it spans x 4 to 132, in frame 1 132 to 260.
    ic.round_rect(x0, 4, x1, h - 4, r - 4, kPale);
    const Paint left = f == 0 ? kInk : kPale, right = f == 1 ? kInk : kPale;
    bell(ic, 30, h / 2 - 1, 1.0, left);
    draw_cap_text(s, face, "CHIME", 48, h / 2 + 7, 14, left);
    phone_buzz(ic, w / 2 + 26, h / 2, 1.0, right);
    draw_cap_text(s, face, "VIBRATE", w / 2 + 44, h / 2 + 7, 14, right);
  }
  lib.put(kScheduleSwitch, set);
}

void build_schedule_card(ImageLibrary& lib, double scale) {
  const double w = kScheduleCardWidth, h = kScheduleCardHeight;
  auto set = make_set("schedule_card", w, h, 0, 0, scale, 1);
  Surface s(set->frames[0], scale);
  Icon ic(s);
  card(ic, 0, 0, w, h - 3, 18);
  lib.put(kScheduleCard, set);
}

// --- play, pick, notice, cards ---

// One play look on a disc of radius r centred at c. The normal size sits on white cards:
// dark discs. The big size sits in the dark overlay: pale discs, and its look 3 (the
// overlay is open) is the active one there.
void paint_play(Icon& ic, double c, double r, int frame, bool big) {
  // Every measure below scales with the disc, relative to a radius of 32. The normal image passes
  // r = 32 - 5 = 27, giving k of about 0.84; the big one passes 48 - 5 = 43, giving about 1.34.
  const double k = r / 32;
  const Paint disc = big ? kPale : kDiscSolid, mark = big ? kInk : kPale;
  if (frame == 0 && big) {  // inactive
    ic.disc(c, c, r, rgb(242, 244, 247, 0.12f));
    play_triangle(ic, c + 2 * k, c, 11 * k, rgb(242, 244, 247, 0.3f));
  } else if (frame == 3 && !big) {  // the overlay is open: previews play nothing
    ic.disc(c, c, r, rgb(20, 22, 28, 0.22f));
    play_triangle(ic, c + 2 * k, c, 11 * k, rgb(242, 244, 247, 0.7f));
  } else {
    // The remaining looks share this disc. A small frame 0 is painted as available here and gets
    // its padlock further down; a big frame 3 comes out the same as a big frame 1. Frame 5 needs
    // just one ring, since the two badges tell the choices apart.
    ic.disc(c, c, r, disc);
    play_triangle(ic, c + 2 * k, c, 11 * k, mark);
    if (frame == 2 || frame == 4 || frame == 5) ic.ring(c, c, r - 3 * k, kAmber, 1.7 * k);
  }
  // Badges at the top: a bell for the hourly alert (left), an hourglass for the timer
  // (right); a padlock at the bottom right for a paid effect the balance does not reach.
  const double br = 10.5 * k, by = c - r + 6 * k;
  // Each badge is set off from the disc by a gap 1.5k wide, painted in the colour the image is
  // expected to stand on. If the card or panel colour changes, this must change too, or a visible
  // halo appears around the badges.
  const Paint cut = big ? kNavyPanel : kCard;
  if (frame == 2 || frame == 5) {
    // Op::Source replaces the pixels below instead of blending with them, so nothing of the disc
    // or its amber ring shows in the gap. It has to come before the badge, which is then laid over
    // its middle.
    ic.disc(c - r + 7 * k, by, br + 1.5 * k, cut, Op::Source);
    ic.disc(c - r + 7 * k, by, br, kAmber);
    bell(ic, c - r + 7 * k, by - 0.5 * k, 0.62 * k, kInk);
  }
  if (frame == 4 || frame == 5) {
    ic.disc(c + r - 7 * k, by, br + 1.5 * k, cut, Op::Source);
    ic.disc(c + r - 7 * k, by, br, kAmber);
    hourglass(ic, c + r - 7 * k, by, 0.6 * k, kInk);
  }
  // Only the normal size has a padlock; the big frame 0 means inactive and is already told by its
  // faded disc.
  if (frame == 0 && !big) {
    const double px = c + r - 6 * k, py = c + r - 6 * k;
    ic.disc(px, py, br + 1.5 * k, cut, Op::Source);
    ic.disc(px, py, br, kGrey);
    padlock(ic, px, py - 1.5 * k, 0.62 * k, kCard, kGrey);
  }
}

void build_play(ImageLibrary& lib, double scale, ImageSetId id, const char* name, double size, bool big) {
  const double c = size / 2;
  auto set = make_set(name, size, size, c, c, scale, 6);
  // Both sizes hold the same six frames, so one state number is valid for either image.
  for (int f = 0; f < 6; ++f) {
    Surface s(set->frames[static_cast<size_t>(f)], scale);
    Icon ic(s);
    // Room for the badges: the disc is a little smaller than the frame.
    paint_play(ic, c, c - 5, f, big);
  }
  lib.put(id, set);
}

void build_pick(ImageLibrary& lib, double scale) {
  const double c = kPickSize / 2;
  auto set = make_set("pick", kPickSize, kPickSize, c, c, scale, 2);
  {
    Surface s(set->frames[0], scale);
    Icon ic(s);
    ic.disc(c, c, 23, kGreyLight);
    // The hole takes the disc's light grey so that it looks cut through. The lock is raised by 2
    // because its body reaches further below its centre than its shackle does above.
    padlock(ic, c, c - 2, 1.25, kGrey, kGreyLight);
  }
  {
    Surface s(set->frames[1], scale);
    Icon ic(s);
    ic.disc(c, c, 23, kAmber);
    tick(ic, c, c, 0.9, kInk, 2.2);
  }
  lib.put(kPick, set);
}

void build_effect_card(ImageLibrary& lib, double scale, const GlyphFace& face) {
  const double w = kEffectCardWidth, h = kEffectCardHeight;
  auto set = make_set("effect_card", w, h, 0, 0, scale, 2);
  for (int f = 0; f < 2; ++f) {
    Surface s(set->frames[static_cast<size_t>(f)], scale);
    Icon ic(s);
    card(ic, 0, 0, w, h - 3, 14);
    if (f == 0) {
      draw_cap_text_centred(s, face, "FREE", w / 2, 27, 10.5, kMuted);
    } else {
      // Coin and price are centred as one group: 18 units for the coin and its gap, then the text.
      // With a text width of 62 the group is 80 wide, x0 is 70 - 40 = 30, the text starts at 48
      // and ends at 110, leaving 30 on both sides.
      const double tw = cap_text_width(face, "10 GOLD", 10.5), x0 = w / 2 - (tw + 18) / 2;
      coin(ic, x0 + 6, 22, 6.5);
      // The price is part of the picture, here and in the gold notice, so both texts must change
      // together if the price does.
      draw_cap_text(s, face, "10 GOLD", x0 + 18, 27, 10.5, kAmberDeep);
    }
  }
  lib.put(kEffectCard, set);
}

void build_gold_notice(ImageLibrary& lib, double scale, const GlyphFace& face) {
  const double w = kGoldNoticeWidth, h = kGoldNoticeHeight;
  // The origin is 32 from the left and not the middle (64), so the pill reaches further right than
  // left of its draw point. Drawn at x = 38 it spans 6 to 134, which is centred on a card 140
  // wide.
  auto set = make_set("gold_notice", w, h, kGoldNoticeOriginX, h / 2, scale, 1);
  Surface s(set->frames[0], scale);
  Icon ic(s);
  ic.round_rect(0, 0, w, h, h / 2, kNavy);
  coin(ic, 17, h / 2, 8);
  draw_cap_text(s, face, "NEEDS 10 GOLD", 29, h / 2 + 5, 10, kAmber);
  lib.put(kGoldNotice, set);
}

// --- overlay ---

void build_backdrop(ImageLibrary& lib, double scale) {
  const double w = kBackdropWidth, h = kBackdropHeight;
  auto set = make_set("overlay_backdrop", w, h, kBackdropOriginX, kBackdropOriginY, scale, 1);
  Surface s(set->frames[0], scale);
  Icon ic(s);
  // The shadow starts 6 lower and ends 4 lower than the card drawn over it, so it shows only along
  // the bottom edge, inside the frame.
  ic.round_rect(0, 6, w, h, 26, rgb(0, 0, 0, 0.18f));
  ic.round_rect(0, 0, w, h - 4, 26, kNavy);
  lib.put(kOverlayBackdrop, set);
}

void build_panel(ImageLibrary& lib, double scale, const GlyphFace& face, ImageSetId id, const char* name, double ox,
                 double oy, bool hourly) {
  const double w = kPanelWidth, h = kPanelHeight;
  auto set = make_set(name, w, h, ox, oy, scale, 1);
  Surface s(set->frames[0], scale);
  Icon ic(s);
  ic.round_rect(0, 0, w, h, 20, kNavyPanel);
  const char* title = hourly ? "HOURLY ALERT" : "TIMER";
  const double tw = cap_text_width(face, title, 16);
  // The 34 units are the icon's share of the centred title: its disc sits at x0 + 12 and the text
  // starts at x0 + 34.
  const double x0 = w / 2 - (tw + 34) / 2;
  ic.disc(x0 + 12, 40, 15, kAmber);
  if (hourly) bell(ic, x0 + 12, 39.5, 0.85, kInk);
  else hourglass(ic, x0 + 12, 40, 0.85, kInk);
  draw_cap_text(s, face, title, x0 + 34, 48, 16, kPale);
  // "Now" and "new", under the two big play buttons, with an arrow between them.
  const double now_x = 150, new_x = 370, row_y = 170;
  draw_cap_text_centred(s, face, "NOW", now_x, row_y + 76, 12, rgb(242, 244, 247, 0.6f));
  draw_cap_text_centred(s, face, "NEW", new_x, row_y + 76, 12, kAmber);
  const Paint arrow = rgb(242, 244, 247, 0.45f);
  ic.line(w / 2 - 22, row_y, w / 2 + 20, row_y, arrow, 2.0);
  ic.polyline({{w / 2 + 10, row_y - 9}, {w / 2 + 21, row_y}, {w / 2 + 10, row_y + 9}}, arrow, 2.0);
  lib.put(id, set);
}

void build_apply(ImageLibrary& lib, double scale, const GlyphFace& face) {
  const double w = kApplyWidth, h = kApplyHeight;
  auto set = make_set("apply", w, h, kApplyOriginX, kApplyOriginY, scale, 2);
  for (int f = 0; f < 2; ++f) {
    Surface s(set->frames[static_cast<size_t>(f)], scale);
    Icon ic(s);
    ic.round_rect(0, 0, w, h, h / 2, kAmber);
    const char* label = f == 0 ? "SET FOR THE HOURLY ALERT" : "SET FOR THE TIMER";
    const double tw = cap_text_width(face, label, 15);
    // The row's widths in order: icon 26, gap 12, label, gap 16, cost pill 40. x then walks along
    // the row as its left edge. With a label of 260 the total is 354 and x starts at 33; the label
    // runs from 71 to 331 and the pill from 347 to 387, again 33 from the edge.
    const double total = 26 + 12 + tw + 16 + 40;
    double x = w / 2 - total / 2;
    // The button itself is amber, so the badge colours are swapped here: an ink disc with an amber
    // icon.
    ic.disc(x + 13, h / 2, 15, kInk);
    if (f == 0) bell(ic, x + 13, h / 2 - 0.5, 0.8, kAmber);
    else hourglass(ic, x + 13, h / 2, 0.8, kAmber);
    x += 26 + 12;
    draw_cap_text(s, face, label, x, h / 2 + 7.5, 15, kInk);
    x += tw + 16;
    ic.round_rect(x, h / 2 - 12, x + 40, h / 2 + 12, 12, rgb(31, 35, 42, 0.14f));
    coin(ic, x + 11, h / 2, 6.5);
    draw_cap_text(s, face, "1", x + 23, h / 2 + 5, 10.5, kInk);
  }
  lib.put(kApply, set);
}

void build_close(ImageLibrary& lib, double scale) {
  const double c = kCloseSize / 2;
  // The negative origin puts the whole image to the right of and below its draw point. Drawn at
  // (1040, 90) it covers (1168, 110) to (1224, 166), ending just above the panels, which start at
  // y = 170.
  auto set = make_set("overlay_close", kCloseSize, kCloseSize, kCloseOriginX, kCloseOriginY, scale, 1);
  Surface s(set->frames[0], scale);
  Icon ic(s);
  ic.disc(c, c, 24, kNavyPanel);
  ic.line(c - 8, c - 8, c + 8, c + 8, kPale, 2.2);
  ic.line(c - 8, c + 8, c + 8, c - 8, kPale, 2.2);
  lib.put(kOverlayClose, set);
}

void build_stop(ImageLibrary& lib, double scale) {
  const double c = kStopSize / 2;
  auto set = make_set("stop_vibration", kStopSize, kStopSize, c, c, scale, 1);
  Surface s(set->frames[0], scale);
  Icon ic(s);
  // The same radius as the normal play disc, 32 - 5 = 27, so the two buttons match in size.
  ic.disc(c, c, c - 5, kDiscSolid);
  ic.round_rect(c - 9, c - 9, c + 9, c + 9, 3, kPale);
  lib.put(kStopVibration, set);
}

void build_number_badge(ImageLibrary& lib, double scale) {
  const double w = kNumberBadgeWidth, h = kNumberBadgeHeight;
  auto set = make_set("number_badge", w, h, w / 2, h / 2, scale, 1);
  Surface s(set->frames[0], scale);
  Icon ic(s);
  // Only the empty pill is painted, so one image serves whatever number is shown on it.
  ic.round_rect(0, 0, w, h, h / 2, kAmber);
  lib.put(kNumberBadge, set);
}

void build_sound_card(ImageLibrary& lib, double scale, const GlyphFace& face) {
  const double w = kSoundCardWidth, h = kSoundCardHeight;
  auto set = make_set("sound_card", w, h, 0, 0, scale, 1);
  Surface s(set->frames[0], scale);
  Icon ic(s);
  card(ic, 0, 0, w, h - 3, 20);
  draw_cap_text_centred(s, face, "FREE", w / 2, 34, 11, kMuted);
  lib.put(kSoundCard, set);
}

void build_gold_chip(ImageLibrary& lib, double scale) {
  const double w = kGoldChipWidth, h = kGoldChipHeight;
  auto set = make_set("gold_chip", w, h, w / 2, h / 2, scale, 1);
  Surface s(set->frames[0], scale);
  Icon ic(s);
  // The pill is 42 high with a radius of 21, which makes its ends full half circles; its shadow
  // uses the last 2 units of the frame. The coin is therefore centred on 21, the pill's middle,
  // and not on the frame's 22.
  card(ic, 0, 0, w, h - 2, (h - 2) / 2);
  coin(ic, 22, (h - 2) / 2, 12);
  lib.put(kGoldChip, set);
}

}  // namespace

void build_alerts(ImageLibrary& lib, double scale, const GlyphFace& face) {
  build_hour_check(lib, scale);
  build_hour_labels(lib, scale, face);
  build_schedule_switch(lib, scale, face);
  build_schedule_card(lib, scale);
  // The last argument picks the colours for the surface behind the image: false for white cards,
  // true for the dark overlay.
  build_play(lib, scale, kPlay, "play", kPlaySize, false);
  build_play(lib, scale, kPlayBig, "play_big", kPlayBigSize, true);
  build_pick(lib, scale);
  build_effect_card(lib, scale, face);
  build_gold_notice(lib, scale, face);
  build_panel(lib, scale, face, kHourlyPanel, "hourly_panel", kHourlyPanelOriginX, kHourlyPanelOriginY, true);
  build_panel(lib, scale, face, kTimerPanel, "timer_panel", kTimerPanelOriginX, kTimerPanelOriginY, false);
  build_apply(lib, scale, face);
  build_close(lib, scale);
  build_stop(lib, scale);
  build_number_badge(lib, scale);
  build_sound_card(lib, scale, face);
  build_gold_chip(lib, scale);
}

// build_alerts leaves the backdrop out, so a caller that needs the change overlay must run this as
// well. The font is unused, but taking it gives both entry points the same signature.
void build_overlay_backdrop(ImageLibrary& lib, double scale, const GlyphFace&) { build_backdrop(lib, scale); }

}  // namespace qv::art
