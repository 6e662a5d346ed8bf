// Re-creation in place: a tapped control replaces itself with a fresh one of its own type at
// the same position. The new one's on_create runs at once (its pop-in restarts and it shows
// its counter's new frame); the old one is gone from every query at once and freed at the
// end of the frame, so a group that counts its members never sees one missing.
//
// Use, at the end of a tap handler (nothing of `this` may be touched afterwards except what
// stays valid until the end of the frame, which is all of it):
//   kit::recreate_in_place(*this, app_, kind_);
// The arguments are the new control's constructor arguments.
#pragma once
#include <utility>

#include "runtime/runtime.h"

namespace qv::kit {

template <class T, class... Args>
T* recreate_in_place(T& self, Args&&... args) {
  Runtime& rt = self.runtime();
  T* fresh = rt.template create<T>(self.x, self.y, std::forward<Args>(args)...);
  rt.destroy(&self);
  return fresh;
}

}  // namespace qv::kit
