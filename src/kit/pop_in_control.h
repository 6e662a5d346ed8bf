// A tapped control of the kit: a component that shows the frame of its image set chosen by
// a counter, plays the pop-in every time it is created and takes the pointer events it asks
// for. Mode buttons and the stopwatch and timer controls are PopInControls.
//
// Use: derive, give the image set, touch area and events to the constructor, return the
// counter in shown_frame(), act in on_release (or on_press) and end the action with
// kit::advance_image_number(...) and kit::recreate_in_place(*this, ...ctor args). A
// derived on_create or on_update calls the base one first.
#pragma once

#include "kit/pop_in.h"
#include "runtime/component.h"

namespace qv::kit {

class PopInControl : public Component {
 public:
  PopInControl(ImageSetId image_set, Rect touch_area, unsigned events = kPointerRelease);

  void on_create() override;
  void on_update() override;

  const PopIn& pop_in() const { return pop_in_; }

 protected:
  // The image frame to show from creation on (the control's counter); the image does not
  // animate.
  virtual double shown_frame() const = 0;

 private:
  ImageSetId image_set_;
  PopIn pop_in_;
};

}  // namespace qv::kit
