/*
 * Plays the pop-in from creation on and reads the frame only then, so a later counter change shows
 * after re-creation.
 */
#include "kit/pop_in_control.h"

namespace qv::kit {

PopInControl::PopInControl(ImageSetId image_set, Rect touch_area, unsigned events) : image_set_(image_set) {
  pointer_events = events;
  set_touch_area(touch_area);
}

void PopInControl::on_create() {
  pop_in_.start(*this);
  image = image_set_;
  image_index = shown_frame();
  image_speed = 0;
}

void PopInControl::on_update() { pop_in_.update(*this); }

}  // namespace qv::kit
