// Flip cards: the digits, the weekday names and the 12-hour badge. Every pixel of these is
// white, ink or a mix of the two (the digit shading recolours ink to the number colour and
// white to the card colour, and mixes to the mix), with alpha only for the card's outline.
// The card's own shading (the hinge shadow, the line where a tens card meets its ones card,
// the hinge pins) is not painted in colour but kept in the sets' light maps, which darken
// whatever colour the shading puts there: on any theme the card is shades of its colour.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "art/builders.h"
#include "art/geometry.h"
#include "art/image_ids.h"

namespace qv::art {
namespace {

constexpr Paint kInk = rgb(kInkR, kInkG, kInkB);
constexpr Paint kWhite = rgb(255, 255, 255);

enum class Rounded { Left, Right, Both };

double smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

uint8_t light_byte(double darkening) { return static_cast<uint8_t>(std::lround(255 * (1 - std::clamp(darkening, 0.0, 1.0)))); }

// A blank card: white, with the gap between the flaps cut out.
void paint_card(Surface& s, double w, double h, Rounded rounded) {
  const double r = kCardCornerRadius;
  const double left = rounded == Rounded::Right ? 0 : r, right = rounded == Rounded::Left ? 0 : r;
  const Corners corners{left, right, right, left};
  s.fill({0, 0, w, h}, [&](double x, double y) { return sd_round_rect(x, y, 0, 0, w, h, corners); }, kWhite);
  const double split = h / 2, gap = kSplitGap / 2;
  s.fill({0, split - gap - 1, w, split + gap + 1}, [&](double, double y) { return std::abs(y - split) - gap; }, kWhite,
         Op::Erase);
}

// The card's light: light falls off towards the split on the upper flap, the lower flap lies
// in the upper one's shadow just below it, and where a tens card meets its ones card a faint
// line runs, half on each card.
std::vector<uint8_t> card_light(const Bitmap& frame, double scale, double w, double h, Rounded rounded) {
  const double split = h / 2, gap = kSplitGap / 2;
  const double upper_from = split - 0.17 * h, lower_to = split + 0.1 * h;
  const bool divider = rounded != Rounded::Both;
  const double x0 = rounded == Rounded::Left ? w - 1 : 0, x1 = x0 + 1;
  std::vector<uint8_t> light(frame.pixels.size());
  for (int py = 0; py < frame.height; ++py) {
    const double y = (py + 0.5) / scale;
    const double band = y < upper_from || y > lower_to ? 0.0
                        : y < split ? 0.053 * smoothstep(upper_from, split - gap, y)
                                    : 0.132 * (1 - smoothstep(split + gap, lower_to, y));
    for (int px = 0; px < frame.width; ++px) {
      double line = 0;
      if (divider) line = std::clamp((std::min(x1, (px + 1) / scale) - std::max(x0, px / scale)) * scale, 0.0, 1.0);
      light[size_t(py) * frame.width + px] = light_byte(1 - (1 - band) * (1 - 0.14 * line));
    }
  }
  return light;
}

// A hinge pin at one outer end of the split, flush with the card's edge: a white shape lit
// dark, so the shading makes it a deep shade of the card colour.
void build_pins(ImageLibrary& lib, double scale) {
  const double w = kHingeWidth, h = kHingeHeight;
  for (int side = 0; side < 2; ++side) {
    auto set = make_set(side == 0 ? "hinge_pin_left" : "hinge_pin_right", w, h, 0, 0, scale, 1);
    Surface s(set->frames[0], scale);
    if (side == 0)
      s.fill({0, 0, w, h}, [&](double x, double y) { return sd_round_rect(x, y, -4, 0, w, h, {0, 2.5, 2.5, 0}); },
             kWhite);
    else
      s.fill({0, 0, w, h}, [&](double x, double y) { return sd_round_rect(x, y, 0, 0, w + 4, h, {2.5, 0, 0, 2.5}); },
             kWhite);
    set->light.assign(1, std::make_shared<const std::vector<uint8_t>>(set->frames[0].pixels.size(), light_byte(0.7)));
    lib.put(side == 0 ? kHingePinLeft : kHingePinRight, set);
  }
}

struct TextFit {
  double units = 0;  // logical units per font unit
  double baseline = 0;
};

// One size for a family of texts: `height` logical units for the reference ink height,
// shrunk when the widest text would not fit `max_width`; the baseline centres the
// reference ink on `centre_y`.
TextFit fit_texts(const GlyphFace& face, const std::string* texts, int n, const std::string& reference,
                  double height, double max_width, double centre_y) {
  TextFit fit;
  const Box ref = face.measure(reference);
  if (ref.y1 <= ref.y0) return fit;
  fit.units = height / (ref.y1 - ref.y0);
  double widest = 0;
  for (int i = 0; i < n; ++i) {
    const Box b = face.measure(texts[i]);
    widest = std::max(widest, b.x1 - b.x0);
  }
  if (widest * fit.units > max_width) fit.units = max_width / widest;
  fit.baseline = centre_y - (ref.y0 + ref.y1) * 0.5 * fit.units;
  return fit;
}

void draw_text_centred_x(Surface& s, const GlyphFace& face, const std::string& text, const TextFit& fit, double cx,
                         Paint paint) {
  if (fit.units <= 0) return;
  const Box b = face.measure(text);
  face.draw(s, text, fit.units, cx - (b.x0 + b.x1) * 0.5 * fit.units, fit.baseline, paint, Op::Atop);
}

void build_badges(ImageLibrary& lib, double scale, const GlyphFace& face) {
  const double w = kBadgeWidth, h = kBadgeHeight, inset = 6, border = 18;
  const std::string text = "12H";
  const TextFit fit = fit_texts(face, &text, 1, text, 0.58 * h, 0.72 * w, h / 2);
  auto pill = [&](Surface& s, double in, Paint p) {
    const double r = h / 2 - in;
    s.fill({in, in, w - in, h - in},
           [&](double x, double y) { return sd_round_rect(x, y, in, in, w - in, h - in, {r, r, r, r}); }, p);
  };

  auto solid = make_set("badge_12h", w, h, 0, 0, scale, 1);
  Surface s0(solid->frames[0], scale);
  pill(s0, inset, kWhite);
  draw_text_centred_x(s0, face, text, fit, w / 2, kInk);
  lib.put(kBadgePm, solid);

  auto outline = make_set("badge_12h_outline", w, h, 0, 0, scale, 1);
  Surface s1(outline->frames[0], scale);
  pill(s1, inset, kInk);
  pill(s1, inset + border, kWhite);
  draw_text_centred_x(s1, face, text, fit, w / 2, with_alpha(kInk, 0.45f));
  lib.put(kBadgeAm, outline);
}

void build_digit_cards(ImageLibrary& lib, double scale, const GlyphFace& face, int place) {
  const double w = kDigitCardWidth, h = kDigitCardHeight;
  std::string digits[10];
  for (int d = 0; d < 10; ++d) digits[d] = std::string(1, static_cast<char>('0' + d));
  const TextFit digit_fit = fit_texts(face, digits, 10, "0", kDigitGlyphHeight, 0.84 * w, h / 2);

  // Cards of a kind share everything but the glyph: paint the blank once and copy it.
  const Rounded rounded = place == 0 ? Rounded::Left : Rounded::Right;
  auto blank = make_set("", w, h, 0, 0, scale, 1);
  Surface bs(blank->frames[0], scale);
  paint_card(bs, w, h, rounded);
  const ImageSet::LightMap light =
      std::make_shared<const std::vector<uint8_t>>(card_light(blank->frames[0], scale, w, h, rounded));
  for (int d = 0; d < 10; ++d) {
    auto set = make_set((place == 0 ? "digit_tens_" : "digit_ones_") + digits[d], w, h, 0, 0, scale, 0);
    set->frames.push_back(blank->frames[0]);
    set->light.push_back(light);
    Surface s(set->frames[0], scale);
    draw_text_centred_x(s, face, digits[d], digit_fit, w / 2, kInk);
    lib.put((place == 0 ? kTensDigit0 : kOnesDigit0) + d, set);
  }
}

void build_weekday_cards(ImageLibrary& lib, double scale, const GlyphFace& face) {
  const double h = kDigitCardHeight;
  // Monday..Saturday, then Sunday, as the weekday table numbers them.
  const std::string names[7] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
  const double ww = kWeekdayCardWidth;
  const TextFit day_fit = fit_texts(face, names, 7, "H", kWeekdayGlyphHeight, 0.78 * ww, h / 2);
  auto blank = make_set("", ww, h, 0, 0, scale, 1);
  Surface bs(blank->frames[0], scale);
  paint_card(bs, ww, h, Rounded::Both);
  const ImageSet::LightMap light =
      std::make_shared<const std::vector<uint8_t>>(card_light(blank->frames[0], scale, ww, h, Rounded::Both));
  for (int i = 0; i < 7; ++i) {
    auto set = make_set("weekday_" + names[i], ww, h, 0, 0, scale, 0);
    set->frames.push_back(blank->frames[0]);
    set->light.push_back(light);
    Surface s(set->frames[0], scale);
    draw_text_centred_x(s, face, names[i], day_fit, ww / 2, kInk);
    lib.put(i < 6 ? kWeekdayMonday + i : kWeekdaySunday, set);
  }
}

}  // namespace

void build_cards(ImageLibrary& lib, double scale, const GlyphFace& face, CardPart part) {
  switch (part) {
    case CardPart::Tens:
      build_digit_cards(lib, scale, face, 0);
      break;
    case CardPart::Ones:
      build_digit_cards(lib, scale, face, 1);
      break;
    case CardPart::Weekdays:
      build_weekday_cards(lib, scale, face);
      break;
    case CardPart::Fittings:
      build_pins(lib, scale);
      build_badges(lib, scale, face);
      break;
  }
}

void build_cards(ImageLibrary& lib, double scale, const GlyphFace& face) {
  for (CardPart part : kCardParts) build_cards(lib, scale, face, part);
}

}  // namespace qv::art
