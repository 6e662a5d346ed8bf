/*
 * Holds a banner's unit, position and visibility, and paints the house advert from a runtime
 * overlay that reads the same state on each draw. Adding shows the banner, moving only stores
 * coordinates, and removing only hides it, so a later add reappears at the last position.
 */
#include "app/common/house_banner.h"

#include "art/image_ids.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"

namespace qv {

LocalBannerService::LocalBannerService(Runtime& rt) : state_(std::make_shared<State>()) {
  // A weak pointer keeps the overlay from extending the state's life. The image library is held by
  // raw pointer, so it must outlive the overlay's calls.
  std::weak_ptr<State> weak = state_;
  const ImageLibrary* images = &rt.images();
  rt.add_overlay([weak, images](Canvas& canvas) {
    const std::shared_ptr<State> s = weak.lock();
    if (s && s->shown) draw_house_banner(canvas, *images, s->x, s->y);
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

// The art's banner image, drawn at its own size: one blit.
void LocalBannerService::draw_house_banner(Canvas& c, const ImageLibrary& images, double x, double y) {
  if (const ImageSet* set = images.get(art::kHouseBanner)) c.draw_image(set, 0, x, y);
}

}  // namespace qv
