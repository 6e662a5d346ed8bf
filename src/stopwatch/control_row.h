// The generic parts of a row of on-demand controls (the stopwatch's, and the timer's built
// the same way): the host's show / idle-timeout / hide step, the pop-in every control plays
// when it is created, and the re-creation in place by which a tapped control replays it.
#pragma once
#include <utility>

#include "core/app_state.h"
#include "runtime/component.h"
#include "runtime/runtime.h"

namespace qv {

// Grows to 1.1 in one step, settles back by 0.05 a frame and rests at exactly 1, as the
// mode-bar buttons do.
class PopIn {
 public:
  void start(Component& c) {
    c.xscale = c.yscale = 1;
    step_ = 0.1;
    settling_ = false;
  }
  void update(Component& c) {
    c.xscale += step_;
    c.yscale += step_;
    if (c.xscale >= 1.1 - kEpsilon && !settling_) {
      step_ = -0.05;
      settling_ = true;
    }
    if (!near(c.xscale, 1.1) && !settling_) step_ = 0.1;
    if (c.xscale < 1 - kEpsilon && settling_) {
      step_ = 0;
      c.xscale = c.yscale = 1;
    }
  }
  bool resting() const { return settling_ && step_ == 0; }

 private:
  double step_ = 0.1;
  bool settling_ = false;
};

// The wanted-on-screen flag of a group, its idle-timeout switch (0 arms it) and its idle
// counter, which gains 2 per frame while armed; a limit of 20 x F hides after 10 seconds.
struct OnDemandGroup {
  double& wanted;
  double& disarmed;
  double& intertime;
  double limit;
};

// One update of a group's host, in this order: create the whole group when it is wanted
// and none of it exists; count the idle timeout; remove the whole group when it is not
// wanted and all of it exists. `present()` gives how many members exist of `full`.
template <class Present, class Create, class Remove>
void on_demand_step(const OnDemandGroup& g, int full, Present present, Create create, Remove remove) {
  if (near(g.wanted, 1) && present() == 0) create();
  if (near(g.disarmed, 0)) {
    g.intertime += 2;
    if (g.intertime >= g.limit - kEpsilon) {
      g.wanted = 0;
      g.disarmed = 1;
      g.intertime = 0;
    }
  }
  if (near(g.wanted, 0) && present() == full) remove();
}

// A control of a row: a fixed touch area around its position, released taps, the pop-in
// at every creation and the image frame of its image number as it stood then.
class RowControl : public Component {
 public:
  RowControl(ImageSetId set, const double& image_number, Rect area) : number_(image_number) {
    image = set;
    pointer_events = kPointerRelease;
    set_touch_area(area);
    depth = -10;  // in front of the clock face's tap area
  }
  void on_create() override {
    image_index = number_;
    image_speed = 0;
    pop_.start(*this);
  }
  void on_update() override { pop_.update(*this); }
  const PopIn& pop_in() const { return pop_; }

 private:
  const double& number_;
  PopIn pop_;
};

// Replaces `self` by a fresh T at the same place: its creation runs again (pop-in, image
// frame of the new number). `self` must not be used afterwards.
template <class T, class... Args>
T* recreate_in_place(T* self, Args&&... args) {
  Runtime& rt = self->runtime();
  T* fresh = rt.template create<T>(self->x, self->y, std::forward<Args>(args)...);
  fresh->depth = self->depth;
  rt.destroy(self);
  return fresh;
}

}  // namespace qv
