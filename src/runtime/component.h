// A component: the unit that lives on a screen, receives the frame's events and draws.
// Components never message each other; they share state through the app's state record.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/image.h"

namespace qv {

class Canvas;
class Runtime;

enum class Key { Back, Home, Shift, Space, Left, Right };
inline constexpr int kKeyCount = 6;

// Which pointer events a component takes; a pointer event goes to the topmost component
// under the pointer that takes that kind.
enum PointerMask : unsigned {
  kPointerNone = 0,
  kPointerPress = 1,
  kPointerRelease = 2,
  kPointerHeld = 4,
};

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // --- events (all on the frame thread) ---
  virtual void on_create() {}
  virtual void on_update() {}
  // Default draw: the current image frame at the position and scale.
  virtual void on_draw(Canvas& canvas);
  virtual void on_press() {}
  virtual void on_release() {}
  virtual void on_held() {}
  virtual void on_key_down(Key) {}
  virtual void on_key_held(Key) {}
  virtual void on_alarm(int /*index*/) {}
  virtual void on_app_end() {}

  // --- identity for queries and state dumps ---
  virtual const char* type_name() const = 0;
  // A member of a family (a mode button, a digit) names its member here.
  virtual std::string role() const { return {}; }

  // --- placement ---
  double x = 0, y = 0;
  double xscale = 1, yscale = 1;
  // Larger depth is drawn first (further back); ties draw in creation order.
  double depth = 0;
  // Image set, current frame (fractional while animating) and frames advanced per app frame.
  ImageSetId image = -1;
  double image_index = 0;
  double image_speed = 0;
  // Simple motion, applied by the runtime right after the component's update: the speed
  // (the length of (hspeed, vspeed), in units per frame) first loses `friction`, never
  // going below 0 nor turning round, then the position moves by the velocity.
  double hspeed = 0, vspeed = 0;
  double friction = 0;

  // Touch area: the one set here (relative to the position, so it moves with the
  // component), or else the image's bounds. touch_area() gives logical coordinates.
  void set_touch_area(Rect area) { touch_area_ = area; }
  void clear_touch_area() { touch_area_.reset(); }
  Rect touch_area() const;
  unsigned pointer_events = kPointerNone;

  // Frame-count alarms: set to n > 0 and on_alarm fires after n frames.
  static constexpr int kAlarmCount = 4;
  void set_alarm(int index, int frames) { alarms_[index] = frames; }
  int alarm(int index) const { return alarms_[index]; }

  // One frame of motion (the runtime calls it; a test may too).
  void apply_motion();

  Runtime& runtime() const { return *runtime_; }
  const ImageSet* image_set() const;
  int current_frame() const;  // image_index wrapped into the set's frame count
  bool destroyed() const { return destroyed_; }
  uint64_t serial() const { return serial_; }

 private:
  friend class Runtime;
  Runtime* runtime_ = nullptr;
  std::optional<Rect> touch_area_;
  std::array<int, kAlarmCount> alarms_{};
  bool destroyed_ = false;
  // The runtime's type queries, answered once per query type (a slot each): a
  // dynamic_cast is costly in WebAssembly, and the kit asks every frame.
  mutable std::vector<const void*> query_memo_;
  uint64_t serial_ = 0;
};

}  // namespace qv
