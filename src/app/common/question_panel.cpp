/*
 * Keeps one yes/no question open over the screen, turns pointer events into its answer and paints
 * its card. open() stores the texts and measures the question, which fixes the card's width and
 * the side each button stands on; layout, hit testing and painting then work from those same
 * values. pointer() passes a completed tap to answer(), which closes the panel before it runs the
 * handler. draw() gets the card as one image, built on first use for a given scale and set of
 * texts and kept from then on.
 */
#include "app/common/question_panel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {
namespace {

// Logical layout on the 1280 x 720 screen.
constexpr double kScreenW = 1280, kScreenH = 720;
constexpr double kCardH = 256, kCardMinW = 620, kCardMaxW = 1160, kCardPadding = 72, kCardRadius = 28;
constexpr double kQuestionSize = 44, kQuestionCentre = 86;  // from the card's top
constexpr double kButtonW = 224, kButtonH = 72, kButtonGap = 28, kButtonTop = 152;
constexpr double kLabelSize = 32;
// The clock's colours: white cards, the digits' ink, the dark round buttons.
constexpr Rgba kCard{255, 255, 255, 255};
constexpr Rgba kInk{33, 37, 43, 255};
constexpr Rgba kQuiet{233, 235, 238, 255};
constexpr Rgba kDim{0, 0, 0, 168};

// Straight-alpha "over" of one colour with coverage onto a pixel.
void blend(Rgba& d, Rgba s, double coverage) {
  // Coverage scales the colour's own alpha: a half-covered pixel of an opaque colour is laid on at
  // 0.5. Returning at zero also keeps the division by oa below away from zero.
  const double sa = s.a / 255.0 * std::clamp(coverage, 0.0, 1.0);
  if (sa <= 0) return;
  const double da = d.a / 255.0;
  const double oa = sa + da * (1 - sa);
  auto mix = [&](uint8_t sc, uint8_t dc) {
    return static_cast<uint8_t>(std::lround((sc * sa + dc * da * (1 - sa)) / oa));
  };
  d = {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), static_cast<uint8_t>(std::lround(oa * 255))};
}

// A rounded rectangle in pixels, its edges anti-aliased by distance to the corner arcs.
void fill_rounded(Bitmap& bm, double l, double t, double r, double b, double radius, Rgba c) {
  const int x0 = std::max(0, int(std::floor(l))), x1 = std::min(bm.width, int(std::ceil(r)));
  const int y0 = std::max(0, int(std::floor(t))), y1 = std::min(bm.height, int(std::ceil(b)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // (cx, cy) is the nearest point of the rectangle shrunk by the radius, so one distance test
      // serves both corners and straight sides. At a distance equal to the radius the coverage is
      // 0.5. std::clamp needs its bounds in order, so the radius may be at most half the shorter
      // side.
      const double cx = std::clamp(px, l + radius, r - radius), cy = std::clamp(py, t + radius, b - radius);
      const double dist = std::hypot(px - cx, py - cy);
      double cov = std::clamp(radius - dist + 0.5, 0.0, 1.0);
      cov *= std::clamp(px - l + 0.5, 0.0, 1.0) * std::clamp(r - px + 0.5, 0.0, 1.0);
      cov *= std::clamp(py - t + 0.5, 0.0, 1.0) * std::clamp(b - py + 0.5, 0.0, 1.0);
      if (cov > 0) blend(bm.at(x, y), c, cov);
    }
  }
}

// Places a text mask centred on (cx, cy) in pixels, from its ink's top to its baseline.
void put_text(Bitmap& bm, const TextMask& m, double cx, double cy, Rgba c) {
  const int left = int(std::lround(cx - m.width / 2.0));
  // With ink_top 4, baseline 30 and cy 36, the mask starts at row 19, so the ink runs from 23 to
  // 49 around 36.
  const int top = int(std::lround(cy - (m.ink_top + m.baseline) / 2.0));
  for (int y = 0; y < m.height; ++y) {
    const int by = top + y;
    if (by < 0 || by >= bm.height) continue;
    for (int x = 0; x < m.width; ++x) {
      const int bx = left + x;
      if (bx < 0 || bx >= bm.width) continue;
      const uint8_t a = m.coverage[size_t(y) * size_t(m.width) + size_t(x)];
      if (a != 0) blend(bm.at(bx, by), c, a / 255.0);
    }
  }
}

}  // namespace

QuestionPanel::QuestionPanel(const std::vector<FontFace>& faces) : shaper_(faces) {}

void QuestionPanel::open(QuestionTexts texts, std::function<void(bool)> answered) {
  if (open_) return;
  texts_ = std::move(texts);
  answered_ = std::move(answered);
  armed_ = Armed::None;
  open_ = true;
  // The card grows with the question, measured at one pixel per unit.
  const TextMask measure = shaper_.render(texts_.question, kQuestionSize);
  right_to_left_ = measure.right_to_left;
  // A question 500 units wide gives a card of 644. One of 300 would give 444 and is raised to 620,
  // and from 1016 on the card stays at 1160.
  card_width_ = std::clamp(measure.width + 2 * kCardPadding, kCardMinW, kCardMaxW);
}

void QuestionPanel::answer(bool yes) {
  if (!open_) return;
  // Cleared before the handler runs, because open() ignores a call while this is set; a second
  // answer() also returns early.
  open_ = false;
  armed_ = Armed::None;
  // Moved out first: the handler may open the next question.
  std::function<void(bool)> answered = std::move(answered_);
  answered_ = nullptr;
  if (answered) answered(yes);
}

Rect QuestionPanel::card() const {
  return {(kScreenW - card_width_) / 2, (kScreenH - kCardH) / 2, card_width_, kCardH};
}

// No stands where reading starts, Yes where it ends: right of No, or left of it in a
// right-to-left language.
Rect QuestionPanel::yes_button() const {
  const Rect c = card();
  // The left edge of the pair: (1280 - 448 - 28) / 2 = 402, which puts the other button at 654.
  // no_button() uses the same sum with the sides swapped, so the two must change together.
  const double first = (kScreenW - 2 * kButtonW - kButtonGap) / 2;
  const double x = right_to_left_ ? first : first + kButtonW + kButtonGap;
  return {x, c.top + kButtonTop, kButtonW, kButtonH};
}

Rect QuestionPanel::no_button() const {
  const Rect c = card();
  const double first = (kScreenW - 2 * kButtonW - kButtonGap) / 2;
  const double x = right_to_left_ ? first + kButtonW + kButtonGap : first;
  return {x, c.top + kButtonTop, kButtonW, kButtonH};
}

bool QuestionPanel::pointer(const PointerEvent& e) {
  if (!open_) return false;
  const Armed under = yes_button().contains(e.x, e.y) ? Armed::Yes
                      : no_button().contains(e.x, e.y) ? Armed::No
                                                        : Armed::None;
  if (e.kind == PointerEvent::Kind::Press) {
    armed_ = under;
  } else if (e.kind == PointerEvent::Kind::Release) {
    const Armed was = armed_;
    armed_ = Armed::None;
    // Both ends of the tap must be on the same button: pressing No and releasing on Yes answers
    // nothing, and neither does a release without a press.
    if (was != Armed::None && was == under) answer(was == Armed::Yes);
  }
  // True even when this release has just closed the panel, so the caller can still tell that the
  // event was used here.
  return true;
}

const ImageSet* QuestionPanel::picture(double scale) {
  // Card width and reading direction are left out of the key because both follow from the
  // question's text.
  const std::string key = std::to_string(scale) + '\n' + texts_.question + '\n' + texts_.yes + '\n' + texts_.no;
  auto found = pictures_.find(key);
  if (found != pictures_.end()) return found->second.get();

  const Rect c = card();
  auto set = std::make_shared<ImageSet>();
  set->name = "exit question";
  set->width = c.w;
  set->height = c.h;
  set->render_scale = scale;
  Bitmap bm(int(std::ceil(c.w * scale)), int(std::ceil(c.h * scale)));
  fill_rounded(bm, 0, 0, c.w * scale, c.h * scale, kCardRadius * scale, kCard);

  // A question wider than the card is set smaller rather than cut.
  TextMask question = shaper_.render(texts_.question, kQuestionSize * scale);
  // At the widest card the room is 1160 - 72 = 1088 units, so a question 2176 wide is rendered
  // again at half size. Narrower cards were given twice the padding in open() and so have slack.
  const double room = (c.w - kCardPadding) * scale;
  if (question.width > room) question = shaper_.render(texts_.question, kQuestionSize * scale * room / question.width);
  put_text(bm, question, c.w * scale / 2, kQuestionCentre * scale, kInk);
  int missing = question.missing_glyphs;

  auto button = [&](const Rect& r, const std::string& label, Rgba fill, Rgba ink) {
    // The layout is in screen units while the bitmap starts at the card's corner, so the card's
    // origin is taken off before scaling.
    const double l = (r.left - c.left) * scale, t = (r.top - c.top) * scale;
    // A radius of half the height makes the ends full half circles.
    fill_rounded(bm, l, t, l + r.w * scale, t + r.h * scale, r.h * scale / 2, fill);
    TextMask m = shaper_.render(label, kLabelSize * scale);
    // Leaves 20 units free at each end: a label may take 184 of the 224 before it is set smaller.
    const double fit = (r.w - 40) * scale;
    if (m.width > fit) m = shaper_.render(label, kLabelSize * scale * fit / m.width);
    put_text(bm, m, l + r.w * scale / 2, t + r.h * scale / 2, ink);
    missing += m.missing_glyphs;
  };
  button(no_button(), texts_.no, kQuiet, kInk);
  button(yes_button(), texts_.yes, kInk, kCard);
  missing_ = missing;

  set->frames.push_back(std::move(bm));
  return pictures_.emplace(key, std::move(set)).first->second.get();
}

void QuestionPanel::draw(Canvas& canvas) {
  if (!open_) return;
  canvas.fill_rect({0, 0, kScreenW, kScreenH}, kDim);
  const Rect c = card();
  // Built at the canvas's current scale, so a change of scale brings a new picture rather than a
  // stretched old one.
  canvas.draw_image(picture(canvas.render_scale()), 0, c.left, c.top);
}

}  // namespace qv
