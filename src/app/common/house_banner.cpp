#include "app/common/house_banner.h"

#include <algorithm>
#include <cmath>

#include "runtime/canvas.h"
#include "runtime/runtime.h"

namespace qv {

namespace {

// A rectangle with rounded corners, as one span per logical row.
void fill_rounded(Canvas& c, Rect r, double radius, Rgba colour) {
  const int rows = static_cast<int>(std::ceil(r.h));
  for (int i = 0; i < rows; ++i) {
    const double mid = i + 0.5;
    const double from_edge = std::min(mid, r.h - mid);
    double inset = 0;
    if (from_edge < radius) {
      const double dy = radius - from_edge;
      inset = radius - std::sqrt(std::max(0.0, radius * radius - dy * dy));
    }
    c.fill_rect({r.left + inset, r.top + i, r.w - 2 * inset, std::min(1.0, r.h - i)}, colour);
  }
}

constexpr Rgba kShadow{0, 0, 0, 90};
constexpr Rgba kCard{28, 34, 48, 255};
constexpr Rgba kCardSheen{36, 44, 62, 255};
constexpr Rgba kFlapTop{246, 245, 240, 255};
constexpr Rgba kFlapBottom{228, 227, 220, 255};
constexpr Rgba kHinge{28, 34, 48, 255};
constexpr Rgba kTitle{255, 255, 255, 255};
constexpr Rgba kGold{232, 195, 106, 255};
constexpr Rgba kDigit{31, 35, 42, 255};
constexpr Rgba kTag{150, 158, 176, 255};

}  // namespace

LocalBannerService::LocalBannerService(Runtime& rt) : state_(std::make_shared<State>()) {
  std::weak_ptr<State> weak = state_;
  rt.add_overlay([weak](Canvas& canvas) {
    const std::shared_ptr<State> s = weak.lock();
    if (s && s->shown) draw_house_banner(canvas, s->x, s->y);
  });
}

void LocalBannerService::init(const std::string& unit_id) { state_->unit = unit_id; }

void LocalBannerService::add(const std::string& unit_id, int) {
  state_->unit = unit_id;
  state_->shown = true;
}

double LocalBannerService::width() const { return state_->shown ? kWidth : 0; }
double LocalBannerService::height() const { return state_->shown ? kHeight : 0; }

void LocalBannerService::move(double x, double y) {
  state_->x = x;
  state_->y = y;
}

void LocalBannerService::remove() { state_->shown = false; }

double LocalBannerService::display_width() const { return kLogicalWidth; }
double LocalBannerService::display_height() const { return kLogicalHeight; }

void LocalBannerService::draw_house_banner(Canvas& c, double x, double y) {
  const Rgba old_colour = c.text_color();
  const double old_size = c.font_size();

  fill_rounded(c, {x + 1, y + 2, kWidth - 2, kHeight - 2}, 9, kShadow);
  fill_rounded(c, {x, y, kWidth, kHeight - 1}, 9, kCard);
  fill_rounded(c, {x + 3, y + 3, kWidth - 6, kHeight / 2 - 3}, 7, kCardSheen);

  // A small flip card showing a 7: two flaps and the hinge between them.
  const double cx = x + 12, cy = y + 7;
  fill_rounded(c, {cx, cy, 30, 18}, 4, kFlapTop);
  fill_rounded(c, {cx, cy + 18, 30, 18}, 4, kFlapBottom);
  c.fill_rect({cx, cy + 17, 30, 2}, kHinge);
  c.set_text_align(TextAlign::Center);
  c.set_text_color(kDigit);
  c.set_font_size(28);
  c.draw_text(cx + 15, cy + 3, "7");

  c.set_text_color(kTitle);
  c.set_font_size(17);
  c.draw_text(x + 185, y + 7, "Quorvane Pro");
  c.set_text_color(kGold);
  c.set_font_size(13);
  c.draw_text(x + 185, y + 28, "themes & more");
  c.set_text_color(kTag);
  c.set_font_size(9);
  c.draw_text(x + kWidth - 14, y + 4, "Ad");

  c.set_text_color(old_colour);
  c.set_font_size(old_size);
}

}  // namespace qv
