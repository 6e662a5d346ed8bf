// Settings-menu art: the menu button in the mode bar's dark-disc style, a light panel whose
// entries carry the same discs beside their labels, a black shade (dimmed when drawn), the
// gold card with its coin, video button and review pill, and the other edition's advert.
// Gold items have a blank frame 0 (menu closed) and their picture in frame 1 (menu open).
#include <algorithm>
#include <cmath>
#include <string>

#include "art/builders.h"
#include "art/geometry.h"
#include "art/icon.h"
#include "art/image_ids.h"

namespace qv::art {
namespace {

constexpr Paint kPaper = rgb(247, 247, 244);
constexpr Paint kRow = rgb(255, 255, 255);
constexpr Paint kRowPressed = rgb(255, 240, 212);
constexpr Paint kRule = rgb(31, 35, 42, 0.10f);
constexpr Paint kInkText = rgb(31, 35, 42);
constexpr Paint kMuted = rgb(104, 110, 122);
constexpr Paint kDisc = rgb(20, 22, 28, 0.75f);
// The same colour as kDisc but opaque, for cut-outs and for discs that must hide what lies behind
// them.
constexpr Paint kDiscSolid = rgb(20, 22, 28);
constexpr Paint kPale = kIconPaint;
constexpr Paint kAmber = rgb(255, 178, 56);
constexpr Paint kGoldLight = rgb(255, 222, 120);
constexpr Paint kGoldMid = rgb(240, 180, 40);
constexpr Paint kGoldDeep = rgb(190, 128, 18);
constexpr Paint kCardTop = rgb(255, 246, 224);
constexpr Paint kCardBottom = rgb(253, 234, 192);

void star(Icon& ic, double cx, double cy, double r, Paint p) {
  Pt pts[10];
  for (int i = 0; i < 10; ++i) {
    // Even points are tips at the full radius and odd ones notches at 0.45 of it; at 36 degrees a
    // step, ten points close a five-pointed star.
    const double rr = i % 2 == 0 ? r : r * 0.45;
    pts[i] = {clock_x(cx, rr, i * 36), clock_y(cy, rr, i * 36)};
  }
  ic.fill(box_around(cx, cy, r + 2), [pts](double x, double y) { return sd_polygon(x, y, pts, 10) - 0.6; }, p);
}

void play_triangle(Icon& ic, double cx, double cy, double r, Paint p) {
  // The back edge sits at 0.55 r and the tip at r, which puts the centroid almost on cx: for r = 9
  // the corners lie at -4.95, -4.95 and 9, averaging -0.3.
  ic.polygon({{cx - r * 0.55, cy - r}, {cx + r, cy}, {cx - r * 0.55, cy + r}}, p, 1.2);
}

// A coin: rim, face with a soft highlight and an embossed star.
void coin(Surface& s, double cx, double cy, double r) {
  Icon ic(s);
  // Layers go from back to front: shadow, dark rim, face, inner ring, star. The ring's radius is r
  // - 7, so r has to be well above 7; the callers here use 17 and 24.
  ic.disc(cx, cy + 1.5, r, rgb(120, 80, 10, 0.25f));
  ic.disc(cx, cy, r, kGoldDeep);
  s.fill_with(box_around(cx, cy, r), [=](double x, double y) { return sd_circle(x, y, cx, cy, r - 3); },
              [=](double x, double y) {
                // The light spot sits 0.35 r left of and above the centre, and the blend would be
                // complete 1.6 r away from it. For r = 17 the farthest point of the face is about
                // 22.4 from the spot, out of 27.2, so t peaks near 0.82.
                const double t = std::clamp((len(x - cx + r * 0.35, y - cy + r * 0.35)) / (1.6 * r), 0.0, 1.0);
                return mix(kGoldLight, kGoldMid, static_cast<float>(t));
              });
  ic.ring(cx, cy, r - 7, rgb(190, 128, 18, 0.55f), 1.1);
  star(ic, cx, cy + 0.5, r * 0.42, rgb(190, 128, 18, 0.85f));
}

// --- the menu button and the back control, mode-bar discs ---

void disc_base(Icon& ic, double c) {
  ic.disc(c, c, kModeButtonRadius, kDisc);
  // The rim's radius is 39.25 with half-width 0.75, so its outer edge lands exactly on the disc's
  // radius of 40.
  ic.ring(c, c, kModeButtonRadius - 0.75, rgb(255, 255, 255, 0.16f), 0.75);
}

// Three slider rails with their knobs: the settings.
void sliders_icon(Icon& ic, double cx, double cy, double k, Paint p, Paint cut) {
  const double knobs[3] = {-7, 6, -2};
  for (int i = 0; i < 3; ++i) {
    const double y = cy + (i - 1) * 10 * k;
    ic.line(cx - 16 * k, y, cx + 16 * k, y, p, 1.7 * k);
    const double kx = cx + knobs[i] * k;
    // Source replaces the pixels instead of blending, which removes the rail under the knob. The
    // ring drawn next reaches 4.9 k and so covers the edge of this 4.6 k cut; reversing the two
    // would erase most of the ring.
    ic.disc(kx, y, 4.6 * k, cut, Op::Source);
    ic.ring(kx, y, 3.4 * k, p, 1.5 * k);
  }
}

void build_menu_button(ImageLibrary& lib, double scale) {
  const double c = kModeButtonSize / 2;
  // The negative origin carries the placement: drawn at (0, 0), the frame starts at (998, 578),
  // and half of its 84 units more puts the disc's centre at (1040, 620).
  auto set = make_set("menu_button", kModeButtonSize, kModeButtonSize, kMenuButtonOriginX, kMenuButtonOriginY, scale, 1);
  Surface s(set->frames[0], scale);
  Icon ic(s);
  disc_base(ic, c);
  sliders_icon(ic, c, c, 1.0, kPale, kDiscSolid);
  // The knobs cut the disc to solid; tint them back to the disc's translucency.
  lib.put(kMenuButton, set);
}

void build_back_button(ImageLibrary& lib, double scale) {
  const double c = kModeButtonSize / 2;
  auto set = make_set("back_button", kModeButtonSize, kModeButtonSize, c, c, scale, 1);
  Surface s(set->frames[0], scale);
  Icon ic(s);
  ic.disc(c, c, kModeButtonRadius, kDiscSolid);
  // The mode bar's faint rim: the disc keeps its edge on the colour pages' dark backgrounds.
  ic.ring(c, c, kModeButtonRadius - 0.75, rgb(255, 255, 255, 0.16f), 0.75);
  ic.line(c - 13, c, c + 13, c);
  // The head's middle point is the shaft's left end, so shaft and head must move together.
  ic.polyline({{c - 1, c - 12}, {c - 13, c}, {c - 1, c + 12}});
  lib.put(kBackButton, set);
}

// --- panel and shade ---

void build_panel(ImageLibrary& lib, double scale) {
  auto set = make_set("menu_panel", kMenuPanelWidth, kMenuPanelHeight, 0, 0, scale, 1);
  Surface s(set->frames[0], scale);
  // A constant distance of -1 counts the whole box as inside, which gives a plain rectangle
  // without rounded corners.
  s.fill({0, 0, kMenuPanelWidth, kMenuPanelHeight}, [](double, double) { return -1.0; }, kPaper);
  // A hairline and a short shadow where the panel meets the shade.
  s.fill_with({kMenuPanelWidth - 12, 0, kMenuPanelWidth, kMenuPanelHeight},
              [](double, double) { return -1.0; },
              [](double x, double) {
                // t runs from 0 to 1 over the last 12 units, and squaring it keeps the shadow
                // close to the edge: alpha is 0.025 halfway and 0.10 at the end.
                const double t = std::clamp((x - (kMenuPanelWidth - 12)) / 12, 0.0, 1.0);
                return rgb(31, 35, 42, static_cast<float>(0.10 * t * t));
              });
  s.fill({kMenuPanelWidth - 1, 0, kMenuPanelWidth, kMenuPanelHeight}, [](double, double) { return -1.0; }, kRule);
  lib.put(kMenuPanel, set);
}

void build_shade(ImageLibrary& lib, double scale) {
  auto set = make_set("menu_shade", kMenuPanelWidth, kMenuPanelHeight, 0, 0, scale, 1);
  Surface s(set->frames[0], scale);
  s.fill({0, 0, kMenuPanelWidth, kMenuPanelHeight}, [](double, double) { return -1.0; }, rgb(0, 0, 0, 0.6f));
  lib.put(kMenuShade, set);
}

// --- entries ---

void bell_icon(Icon& ic, double cx, double cy) {
  // All offsets scale with k except the sound arcs. At 0.78 the top lies 11.7 above cy and the lip
  // about 7 below.
  const double k = 0.78, top = cy - 15 * k, shoulder = cy - 6 * k, lip = cy + 9 * k;
  ic.polygon({{cx - 8 * k, shoulder},
              {cx - 6 * k, top + 3 * k},
              {cx, top},
              {cx + 6 * k, top + 3 * k},
              {cx + 8 * k, shoulder},
              {cx + 10 * k, lip - 3 * k},
              {cx + 15 * k, lip},
              {cx - 15 * k, lip},
              {cx - 10 * k, lip - 3 * k}},
             kPale, 1.2 * k);
  // The clapper's top is 1.3 k below the lip, whose rounding reaches 1.2 k down, so the two all
  // but touch.
  ic.disc(cx, lip + 4.5 * k, 3.2 * k);
  // Two short rings of sound on either side.
  ic.arc(cx, cy - 2, 18, 58, 108, kPale, 1.6);
  // This arc mirrors the one before it: 360 - 108 = 252 and 360 - 58 = 302. Change both together.
  ic.arc(cx, cy - 2, 18, 252, 302, kPale, 1.6);
}

void palette_icon(Icon& ic, double cx, double cy) {
  ic.disc(cx, cy, 15);
  const Paint dots[4] = {rgb(236, 86, 76), rgb(255, 190, 60), rgb(80, 170, 120), rgb(70, 130, 230)};
  // The dots sit 50 degrees apart at 290, 340, 390 and 440, the last two being 30 and 80 after a
  // full turn. That leaves the lower right free for the hole.
  for (int i = 0; i < 4; ++i) ic.disc(clock_x(cx, 8.5, 290 + i * 50), clock_y(cy, 8.5, 290 + i * 50), 3.3, dots[i]);
  // The thumb hole.
  ic.disc(cx + 6, cy + 7, 3.6, kDiscSolid, Op::Source);
}

void vibration_icon(Icon& ic, double cx, double cy) {
  ic.round_rect_outline(cx - 6.5, cy - 13, cx + 6.5, cy + 13, 3, kPale, 1.7);
  ic.line(cx - 2, cy + 8.5, cx + 2, cy + 8.5, kPale, 1.1);
  // The sign mirrors one zigzag to both sides of the phone, running between 11.5 and 14.5 units
  // from its centre.
  for (int side : {-1, 1}) {
    const double x = cx + side * 11.5;
    ic.polyline({{x, cy - 9}, {x + side * 3, cy - 4.5}, {x, cy}, {x + side * 3, cy + 4.5}, {x, cy + 9}}, kPale, 1.5);
  }
}

void speaker_icon(Icon& ic, double cx, double cy) {
  ic.polygon({{cx - 14, cy - 5}, {cx - 8, cy - 5}, {cx, cy - 12}, {cx, cy + 12}, {cx - 8, cy + 5}, {cx - 14, cy + 5}},
             kPale, 1.0);
  // Both arcs are centred on 90 degrees, to the right of the cone, and share one centre so the
  // waves stay concentric.
  ic.arc(cx + 2, cy, 7, 45, 135, kPale, 1.7);
  ic.arc(cx + 2, cy, 13, 40, 140, kPale, 1.7);
}

// Builds both frames of a menu row from one layout, so nothing shifts on a press; only the row
// colour, the amber ring and the chevron's colour differ. The icon function is called for each
// frame and paints around the disc's centre. origin_y raises the picture above the point it is
// drawn at.
void build_entry(ImageLibrary& lib, double scale, const GlyphFace& face, ImageSetId id, const char* name,
                 const char* label, const char* hint, double origin_y, void (*icon)(Icon&, double, double)) {
  auto set = make_set(name, kMenuPanelWidth, kMenuEntryHeight, 0, origin_y, scale, 2);
  for (int f = 0; f < 2; ++f) {
    Surface s(set->frames[f], scale);
    Icon ic(s);
    const double x0 = 16, y0 = 5, x1 = kMenuPanelWidth - 16, y1 = kMenuEntryHeight - 5;
    // The shadow is the row shifted down by 1.5. It ends at 76.5, within the frame's 80, so it is
    // not clipped.
    ic.round_rect(x0, y0 + 1.5, x1, y1 + 1.5, 16, rgb(31, 35, 42, 0.06f));
    ic.round_rect(x0, y0, x1, y1, 16, f == 1 ? kRowPressed : kRow);
    const double cy = kMenuEntryHeight / 2, dx = 62;
    ic.disc(dx, cy, 27, kDiscSolid);
    // The ring reaches 25 + 1.6 = 26.6, just inside the disc's radius of 27.
    if (f == 1) ic.ring(dx, cy, 25, kAmber, 1.6);
    icon(ic, dx, cy);
    // The label's capitals span y 20 to 39 and the hint's 49.5 to 61, which leaves 10.5 units
    // between the lines.
    draw_cap_text(s, face, label, 108, cy - 1, 19, kInkText);
    draw_cap_text(s, face, hint, 108, cy + 21, 11.5, kMuted);
    ic.polyline({{x1 - 34, cy - 9}, {x1 - 25, cy}, {x1 - 34, cy + 9}}, f == 1 ? kAmber : rgb(31, 35, 42, 0.35f), 2.0);
  }
  lib.put(id, set);
}

// --- gold items ---

void build_gold_card(ImageLibrary& lib, double scale, const GlyphFace& face) {
  auto set = make_set("gold_info", kMenuPanelWidth, kGoldCardHeight, 0, 0, scale, 2);
  // Only frame 1 gets a Surface, here and in the other two-frame gold items. Anything painted on
  // frame 0 would show while the menu is closed.
  Surface s(set->frames[1], scale);
  Icon ic(s);
  const double x0 = 16, y0 = 14, x1 = kMenuPanelWidth - 16, y1 = kGoldCardHeight - 4;
  ic.round_rect(x0, y0 + 2, x1, y1 + 2, 22, rgb(120, 80, 10, 0.10f));
  s.fill_with({x0, y0, x1, y1}, [=](double x, double y) { return sd_round_rect(x, y, x0, y0, x1, y1, {22, 22, 22, 22}); },
              [=](double, double y) { return mix(kCardTop, kCardBottom, static_cast<float>((y - y0) / (y1 - y0))); });
  // The coin's centre at y 52 matches the title beside it, whose capitals run from 39 to 63.
  coin(s, 58, 52, 17);
  draw_cap_text(s, face, "GOLD", 86, 63, 24, kInkText);
  draw_cap_text(s, face, "+1 for every video you watch to the end.", 170, 46, 12, kMuted);
  draw_cap_text(s, face, "Colours and vibration effects cost 1 each.", 170, 68, 12, kMuted);
  // Seen once the review pill has gone.
  draw_cap_text_centred(s, face, "THANKS FOR YOUR REVIEW", kMenuPanelWidth / 2, 133, 11, rgb(150, 110, 40));
  // The wallet: coin and balance sit in it.
  // Its right end mirrors the card's left margin, and leaves the figures right of the coin
  // centred on x 480.
  const double wx0 = 306, wy0 = 188, wx1 = kMenuPanelWidth - 40, wy1 = 260;
  // The wallet's middle row is (188 + 260) / 2 = 224. The separate coin image, drawn at (320, 180)
  // with origin (6, -18), starts at y 198 and has its centre on the same row, so moving the wallet
  // means moving the coin and the figures too.
  ic.round_rect(wx0, wy0, wx1, wy1, 36, rgb(255, 255, 255, 0.92f));
  ic.fill({wx0 - 2, wy0 - 2, wx1 + 2, wy1 + 2},
          [=](double x, double y) { return std::abs(sd_round_rect(x, y, wx0, wy0, wx1, wy1, {36, 36, 36, 36})) - 0.6; },
          rgb(190, 128, 18, 0.35f));
  lib.put(kGoldInfo, set);
}

void build_coin(ImageLibrary& lib, double scale) {
  auto set = make_set("coin", kCoinSize, kCoinSize, kCoinOriginX, kCoinOriginY, scale, 2);
  Surface s(set->frames[1], scale);
  // A radius of 24 leaves 2 units of margin in the 52-unit frame; the shadow, 1.5 lower, needs
  // most of it at the bottom.
  coin(s, kCoinSize / 2, kCoinSize / 2, kCoinSize / 2 - 2);
  lib.put(kCoin, set);
}

// Tabular figures, one cell each, so a balance is laid out by counting its characters.
void build_balance_digits(ImageLibrary& lib, double scale, const GlyphFace& face) {
  const double u = cap_units(face, kBalanceDigitsCap);
  // Two zeros' ink less one zero's: the advance of a figure.
  const double cell = face.ok() ? (face.measure("00").x1 - face.measure("0").x1) * u : kBalanceDigitsCap * 0.6;
  auto set = make_set("balance_digits", cell, kBalanceDigitsHeight, 0, 0, scale, 11);
  // The position in this string is the frame number, so its order and its length of 11 must match
  // the set.
  const char* glyphs = "0123456789-";
  for (int f = 0; f < 11; ++f) {
    Surface s(set->frames[f], scale);
    // The pen starts at 0 rather than the ink at the cell's edge, so each figure keeps its own
    // side bearings and a narrow 1 is not pushed left. Cap 30 on baseline 39 puts the ink at 9 to
    // 39, centred in the 48-unit cell.
    face.draw(s, std::string(1, glyphs[f]), u, 0, kBalanceDigitsBaseline, rgb(0, 0, 0));
  }
  lib.put(kBalanceDigits, set);
}

void build_gold_button(ImageLibrary& lib, double scale, const GlyphFace& face) {
  auto set = make_set("gold_button", kGoldButtonWidth, kGoldButtonHeight, kGoldButtonWidth / 2, kGoldButtonHeight / 2,
                      scale, 2);
  Surface s(set->frames[1], scale);
  Icon ic(s);
  const double h = kGoldButtonHeight, r = h / 2;
  ic.round_rect(0, 2, kGoldButtonWidth, h, r, rgb(20, 22, 28, 0.18f));
  // The body stops 2 units short of the frame to leave room for the shadow. Its middle is
  // therefore at r - 1 = 31, the height the disc and the triangle use.
  ic.round_rect(0, 0, kGoldButtonWidth, h - 2, r, kDiscSolid);
  ic.disc(r, r - 1, r - 9, kAmber);
  // The triangle goes 2 units right of the disc's centre, which balances its blunt left side
  // against its pointed right.
  play_triangle(ic, r + 2, r - 1, 9, kDiscSolid);
  draw_cap_text(s, face, "WATCH A VIDEO", 2 * r + 2, r + 7, 15, kPale);
  draw_cap_text(s, face, "+1", kGoldButtonWidth - 44, r + 7, 15, kAmber);
  lib.put(kGoldButton, set);
}

void build_review(ImageLibrary& lib, double scale, const GlyphFace& face) {
  auto set = make_set("review_link", kReviewWidth, kReviewHeight, 0, 0, scale, 2);
  Surface s(set->frames[1], scale);
  Icon ic(s);
  const double h = kReviewHeight, r = h / 2;
  ic.round_rect(0, 2, kReviewWidth, h, r, rgb(120, 80, 10, 0.18f));
  ic.round_rect(0, 0, kReviewWidth, h - 2, r, kAmber);
  star(ic, 28, r - 1, 11, kDiscSolid);
  draw_cap_text(s, face, "REVIEW", 46, r + 6, 13, kDiscSolid);
  // The label and the amount start at fixed positions, not measured ones, so a longer text in
  // either could run into the other or past the pill.
  draw_cap_text(s, face, "+10", kReviewWidth - 48, r + 6, 13, kDiscSolid);
  lib.put(kReviewLink, set);
}

void build_edition_ad(ImageLibrary& lib, double scale, const GlyphFace& face) {
  // Drawn at (640, 360), this origin puts the frame at x 760 to 1160 and y 250 to 470, centred on
  // (960, 360).
  auto set = make_set("edition_ad", kEditionAdWidth, kEditionAdHeight, kEditionAdOriginX, kEditionAdOriginY, scale, 2);
  Surface s(set->frames[1], scale);
  Icon ic(s);
  const double w = kEditionAdWidth, h = kEditionAdHeight;
  ic.round_rect(0, 4, w, h, 24, rgb(0, 0, 0, 0.35f));
  ic.round_rect(0, 0, w, h - 4, 24, rgb(28, 34, 48));
  ic.round_rect(4, 4, w - 4, (h - 4) / 2, 20, rgb(36, 44, 62));
  // Two small flip cards reading 12 34.
  const char* digits[4] = {"1", "2", "3", "4"};
  for (int i = 0; i < 4; ++i) {
    // Cards are 30 wide at a pitch of 34, with 14 more before the third to part the pairs: they
    // start at 28, 62, 110 and 144. The last ends at 174, clear of the text at 190.
    const double cx0 = 28 + i * 34 + (i >= 2 ? 14 : 0), cy0 = 40;
    ic.round_rect(cx0, cy0, cx0 + 30, cy0 + 22, 4, rgb(246, 245, 240));
    ic.round_rect(cx0, cy0 + 22, cx0 + 30, cy0 + 44, 4, rgb(228, 227, 220));
    // The strip covers the seam of the two halves and must come before the digit, which is centred
    // on the same line: its capitals run from 51 to 73 around y 62.
    ic.fill({cx0, cy0 + 21, cx0 + 30, cy0 + 23}, [](double, double) { return -1.0; }, rgb(28, 34, 48));
    draw_cap_text_centred(s, face, digits[i], cx0 + 15, cy0 + 33, 22, kInkText);
  }
  draw_cap_text(s, face, "QUORVANE PRO", 190, 60, 20, rgb(255, 255, 255));
  draw_cap_text(s, face, "No adverts. Every colour.", 190, 86, 12, kGoldLight);
  draw_cap_text(s, face, "The same split-flap clock, without the ads.", 28, 130, 11.5, rgb(170, 178, 196));
  ic.round_rect(w - 150, h - 66, w - 24, h - 24, 21, kAmber);
  // The text is centred on the pill: x 250 to 376 has its middle at 313 = w - 87, and capitals
  // from 168 to 182 centre on y 175, midway between 154 and 196.
  draw_cap_text_centred(s, face, "GET IT", w - 87, h - 38, 14, kDiscSolid);
  draw_cap_text(s, face, "AD", w - 40, 28, 9, rgb(150, 158, 176));
  lib.put(kEditionAd, set);
}

}  // namespace

// Kept apart from build_menu because the button has no lettering and can be built without a font.
void build_menu_control(ImageLibrary& lib, double scale) { build_menu_button(lib, scale); }

void build_menu(ImageLibrary& lib, double scale, const GlyphFace& face) {
  build_back_button(lib, scale);
  build_panel(lib, scale);
  build_shade(lib, scale);
  // The chime row's picture stands 10 units above its anchor, so the four rows keep one pitch.
  build_entry(lib, scale, face, kEntryChime, "entry_chime", "HOURLY CHIME", "Which hours chime", 10, bell_icon);
  build_entry(lib, scale, face, kEntryColour, "entry_colour", "COLOURS", "Digits, cards and background", 0,
              palette_icon);
  build_entry(lib, scale, face, kEntryVibration, "entry_vibration", "VIBRATION", "Effects for the alert and the timer",
              0, vibration_icon);
  build_entry(lib, scale, face, kEntryBeep, "entry_beep", "SOUNDS", "Sounds for the alert and the timer", 0,
              speaker_icon);
}

// Each call fills and stores a set of its own and reads none of the others, so the order is free.
// The positions are still tied together, since coin and figures are drawn over the card's wallet.
void build_gold_items(ImageLibrary& lib, double scale, const GlyphFace& face) {
  build_gold_card(lib, scale, face);
  build_coin(lib, scale);
  build_balance_digits(lib, scale, face);
  build_gold_button(lib, scale, face);
  build_review(lib, scale, face);
  build_edition_ad(lib, scale, face);
}

}  // namespace qv::art
