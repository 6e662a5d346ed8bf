/*
 * Resolves a component's image through its runtime, and from it derives the frame drawn by default
 * and the fallback touch area; motion needs neither.
 */
#include "runtime/component.h"

#include <algorithm>
#include <cmath>

#include "runtime/canvas.h"
#include "runtime/runtime.h"

namespace qv {

const ImageSet* Component::image_set() const {
  return runtime_ == nullptr ? nullptr : runtime_->images().get(image);
}

int Component::current_frame() const {
  const ImageSet* set = image_set();
  if (set == nullptr || set->frame_count() == 0) return 0;
  const int n = set->frame_count();
  const int i = static_cast<int>(std::floor(image_index)) % n;
  // The remainder keeps the dividend's sign: with 4 frames, an image_index of -0.5 floors to -1
  // and becomes frame 3.
  return i < 0 ? i + n : i;
}

Rect Component::touch_area() const {
  // An explicit area follows the position but ignores the scale.
  if (touch_area_) return {x + touch_area_->left, y + touch_area_->top, touch_area_->w, touch_area_->h};
  const ImageSet* set = image_set();
  if (set == nullptr) return {};
  return {x - set->origin_x * std::abs(xscale), y - set->origin_y * std::abs(yscale),
          set->width * std::abs(xscale), set->height * std::abs(yscale)};
}

void Component::apply_motion() {
  if (hspeed == 0 && vspeed == 0) return;
  if (friction > 0) {
    const double speed = std::hypot(hspeed, vspeed);
    const double slowed = std::max(0.0, speed - friction);
    // Speed is nonzero here thanks to the early return; velocity (3, 4) with friction 1 becomes
    // (2.4, 3.2).
    hspeed *= slowed / speed;
    vspeed *= slowed / speed;
  }
  x += hspeed;
  y += vspeed;
}

void Component::on_draw(Canvas& canvas) {
  if (const ImageSet* set = image_set()) canvas.draw_image(set, current_frame(), x, y, xscale, yscale);
}

}  // namespace qv
