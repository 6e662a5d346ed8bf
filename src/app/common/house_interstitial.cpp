/*
 * Runs a full-screen house advert from load to close and paints it with plain rectangles, text and
 * one image. Loading sets a flag that showing uses up; while the card is shown, the overlay draws
 * it and the pointer and key handlers decide which input the app still gets. The overlay and the
 * handlers work on one shared state, so closing the card in a handler also stops the drawing.
 */
#include "app/common/house_interstitial.h"

#include <algorithm>
#include <cmath>

#include "app/common/house_banner.h"
#include "runtime/canvas.h"

namespace qv {

namespace {

constexpr Rgba kBackdrop{8, 10, 14, 235};
constexpr Rgba kCard{28, 34, 48, 255};
constexpr Rgba kCardSheen{36, 44, 62, 255};
constexpr Rgba kFlapTop{246, 245, 240, 255};
constexpr Rgba kFlapBottom{228, 227, 220, 255};
constexpr Rgba kHinge{28, 34, 48, 255};
constexpr Rgba kTitle{255, 255, 255, 255};
constexpr Rgba kGold{232, 195, 106, 255};
constexpr Rgba kDigit{31, 35, 42, 255};
constexpr Rgba kTag{150, 158, 176, 255};
constexpr Rgba kCloseDisc{20, 22, 28, 255};
constexpr Rgba kCloseMark{242, 244, 247, 255};

// A rectangle with rounded corners, as one span per logical row.
void fill_rounded(Canvas& c, Rect r, double radius, Rgba colour) {
  const int rows = static_cast<int>(std::ceil(r.h));
  for (int i = 0; i < rows; ++i) {
    const double mid = i + 0.5;
    const double from_edge = std::min(mid, r.h - mid);
    double inset = 0;
    // Rows nearer than the radius to the top or bottom edge are shortened along a circle. For
    // radius 28, row 0 has from_edge 0.5 and dy 27.5, so the inset is 28 - sqrt(27.75), about
    // 22.7.
    if (from_edge < radius) {
      const double dy = radius - from_edge;
      inset = radius - std::sqrt(std::max(0.0, radius * radius - dy * dy));
    }
    c.fill_rect({r.left + inset, r.top + i, r.w - 2 * inset, std::min(1.0, r.h - i)}, colour);
  }
}

// A diagonal stroke as a run of small squares: the close control's cross.
void stroke(Canvas& c, double x0, double y0, double x1, double y1, double width, Rgba colour) {
  // Steps are about one unit long, so the squares overlap into a solid line. The cross's 24 by 24
  // diagonal measures 33.9, giving 33 steps and 34 squares. A stroke of no length still draws one
  // square.
  const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const double t = steps ? double(i) / steps : 0;
    c.fill_rect({x0 + (x1 - x0) * t - width / 2, y0 + (y1 - y0) * t - width / 2, width, width}, colour);
  }
}

// One flip card of the advert, showing `digit`.
void flip_card(Canvas& c, double x, double y, const char* digit) {
  fill_rounded(c, {x, y, 120, 80}, 12, kFlapTop);
  fill_rounded(c, {x, y + 80, 120, 80}, 12, kFlapBottom);
  // The hinge is drawn last, 2 units either side of the seam at y + 80.
  c.fill_rect({x, y + 78, 120, 4}, kHinge);
  c.set_text_color(kDigit);
  c.set_font_size(128);
  c.draw_text(x + 60, y + 8, digit);
}

}  // namespace

LocalInterstitialService::LocalInterstitialService() : state_(std::make_shared<State>()) {}

void LocalInterstitialService::attach(Runtime& rt) {
  // The overlay can outlast this service: once the state is gone the lock fails and nothing is
  // drawn.
  std::weak_ptr<State> weak = state_;
  const ImageLibrary* images = &rt.images();
  rt.add_overlay([weak, images](Canvas& canvas) {
    const std::shared_ptr<State> s = weak.lock();
    if (s && s->shown) draw_house_interstitial(canvas, *images);
  });
}

void LocalInterstitialService::init(const std::string& unit_id) { state_->unit = unit_id; }

// The house advert is always at hand: it is ready the moment it is asked for.
void LocalInterstitialService::load() { state_->loaded = true; }

std::string LocalInterstitialService::status() const { return state_->loaded ? "Ready" : "Loading"; }

// Each show needs its own load; without one the call does nothing. Clearing press_on_close keeps a
// press from an earlier card from counting towards closing this one.
void LocalInterstitialService::show() {
  if (!state_->loaded) return;
  state_->loaded = false;
  state_->shown = true;
  state_->press_on_close = false;
}

bool LocalInterstitialService::take_pointer(PointerEvent& e) {
  State& s = *state_;
  if (!s.shown) return false;
  if (e.kind == PointerEvent::Kind::Press) {
    s.press_on_close = kCloseArea.contains(e.x, e.y);
    return true;
  }
  if (e.kind == PointerEvent::Kind::Move) return true;
  // Closing takes a press and a release both inside the area, so sliding off the cross before
  // letting go leaves the card up.
  if (s.press_on_close && kCloseArea.contains(e.x, e.y)) s.shown = false;
  s.press_on_close = false;
  e.x = e.y = -1;
  return false;
}

// Keys other than Back return false and stay with the caller, even while the card is up.
bool LocalInterstitialService::take_key(Key key, bool down) {
  if (!state_->shown || key != Key::Back) return false;
  if (down) state_->shown = false;
  return true;
}

void LocalInterstitialService::draw_house_interstitial(Canvas& c, const ImageLibrary& images) {
  // Overlays draw on a canvas passed in from outside, so the text settings changed below are saved
  // here and restored at the end.
  const Rgba old_colour = c.text_color();
  const double old_size = c.font_size();
  const TextAlign old_align = c.text_align();

  c.fill_rect({0, 0, kLogicalWidth, kLogicalHeight}, kBackdrop);
  const Rect card{240, 110, 800, 500};
  fill_rounded(c, {card.left + 2, card.top + 6, card.w, card.h}, 28, {0, 0, 0, 120});
  fill_rounded(c, card, 28, kCard);
  // The sheen ends at the card's middle: top 110 + 8, height 500 / 2 - 8 = 242, bottom 360.
  fill_rounded(c, {card.left + 8, card.top + 8, card.w - 16, card.h / 2 - 8}, 22, kCardSheen);

  // Two flip cards reading 07, the app's own face.
  flip_card(c, 500, 170, "0");
  flip_card(c, 660, 170, "7");

  c.set_text_align(TextAlign::Center);
  c.set_text_color(kTitle);
  c.set_font_size(48);
  c.draw_text(640, 372, "Quorvane Pro");
  c.set_text_color(kGold);
  c.set_font_size(28);
  c.draw_text(640, 436, "themes, no adverts, and more");
  // The banner's small house advert, as the card's footer.
  LocalBannerService::draw_house_banner(c, images, 640 - LocalBannerService::kWidth / 2, 520);
  c.set_text_align(TextAlign::Center);
  c.set_text_color(kTag);
  c.set_font_size(16);
  c.draw_text(card.left + 40, card.top + 18, "Ad");

  // The close control: a dark disc with a pale cross, in the corner where users look.
  const Rect x = kCloseArea;
  // The disc is 56 wide in a 96 wide touch area, which leaves a 20 unit margin on each side that
  // still closes the card.
  fill_rounded(c, {x.left + 20, x.top + 20, 56, 56}, 28, kCloseDisc);
  stroke(c, x.left + 36, x.top + 36, x.left + 60, x.top + 60, 4, kCloseMark);
  stroke(c, x.left + 60, x.top + 36, x.left + 36, x.top + 60, 4, kCloseMark);

  c.set_text_color(old_colour);
  c.set_font_size(old_size);
  c.set_text_align(old_align);
}

}  // namespace qv
