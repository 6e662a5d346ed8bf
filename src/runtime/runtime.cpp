#include "runtime/runtime.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>

namespace qv {

Runtime::Runtime(Canvas& canvas, ImageLibrary& images, double fps)
    : canvas_(canvas), images_(images), fps_(fps) {
  assert(fps > 0 && "frame rate must be positive");
}

Runtime::~Runtime() = default;

uint64_t Runtime::next_population() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Runtime::adopt(std::unique_ptr<Component> c) {
  population_ = next_population();
  c->runtime_ = this;
  c->serial_ = next_serial_++;
  Component* raw = c.get();
  live_.push_back(std::move(c));
  raw->on_create();
}

void Runtime::destroy(Component* c) {
  if (c == nullptr) return;
  if (!c->destroyed_) population_ = next_population();
  c->destroyed_ = true;
}

std::vector<Component*> Runtime::components() const {
  std::vector<Component*> out;
  collect(out);
  return out;
}

void Runtime::collect(std::vector<Component*>& out) const {
  out.clear();
  out.reserve(live_.size());
  for (const auto& c : live_) if (!c->destroyed_) out.push_back(c.get());
}

void Runtime::register_screen(const std::string& id, ScreenBuilder build) { screens_[id] = std::move(build); }

void Runtime::goto_screen(const std::string& id) {
  assert(screens_.count(id) && "goto_screen: unknown screen id");
  pending_screen_ = id;
  change_requested_ = true;
  if (!in_frame_ && !building_) apply_screen_change();
}

void Runtime::rebuild_screen() { goto_screen(screen_.empty() ? pending_screen_ : screen_); }

void Runtime::apply_screen_change() {
  if (!change_requested_) return;
  change_requested_ = false;
  auto it = screens_.find(pending_screen_);
  if (it == screens_.end()) return;
  for (auto& c : live_) c->destroyed_ = true;
  live_.clear();
  population_ = next_population();
  screen_ = pending_screen_;
  if (pointer_down_) touch_spent_ = true;
  // Copy: a builder may register screens or request another change while it runs.
  ScreenBuilder build = it->second;
  building_ = true;
  build(*this);
  building_ = false;
  // A builder that asked for yet another screen gets it now, before the next frame.
  if (change_requested_) apply_screen_change();
}

Component* Runtime::hit_test(double x, double y, unsigned kind) const {
  // Topmost first: the reverse of the draw order.
  const std::vector<Component*> order = draw_order();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Component* c = *it;
    if ((c->pointer_events & kind) && !c->destroyed_ && c->touch_area().contains(x, y)) return c;
  }
  return nullptr;
}

void Runtime::handle_input() {
  released_anywhere_ = false;
  const auto grabbed = [this] { return grab_.active && grab_.active(); };
  std::vector<PointerEvent> pointer = std::move(pointer_queue_);
  pointer_queue_.clear();
  for (const PointerEvent& e : pointer) {
    pointer_x_ = e.x;
    pointer_y_ = e.y;
    if (e.kind == PointerEvent::Kind::Press) pointer_down_ = true;
    if (e.kind == PointerEvent::Kind::Release) {
      pointer_down_ = false;
      released_anywhere_ = true;
    }
    if (e.kind == PointerEvent::Kind::Cancel) pointer_down_ = false;
    if (grabbed()) {
      // The touch is the grab's to its end, also if the grab goes before the finger lifts.
      if (e.kind == PointerEvent::Kind::Press) touch_spent_ = true;
      if (grab_.pointer) grab_.pointer(e);
      continue;
    }
    if (e.kind == PointerEvent::Kind::Press) {
      touch_spent_ = false;
      if (Component* c = hit_test(e.x, e.y, kPointerPress)) c->on_press();
    } else if (e.kind == PointerEvent::Kind::Release && !touch_spent_) {
      if (Component* c = hit_test(e.x, e.y, kPointerRelease)) c->on_release();
    }
  }
  // A touch that began on another screen (a press that switched screens) is not a tap or a
  // hold on this one: its release and its hold would act on whatever the new screen put
  // under the finger.
  if (pointer_down_ && !grabbed() && !touch_spent_) {
    if (Component* c = hit_test(pointer_x_, pointer_y_, kPointerHeld)) c->on_held();
  }

  std::vector<KeyEvent> keys = std::move(key_queue_);
  key_queue_.clear();
  for (const KeyEvent& k : keys) {
    const int i = static_cast<int>(k.key);
    if (k.down) {
      if (keys_held_[i]) continue;  // auto-repeat is not a new press
      keys_held_[i] = true;
      if (grabbed()) {
        if (grab_.key) grab_.key(k.key, true);
        continue;
      }
      for (Component* c : components()) if (!c->destroyed_) c->on_key_down(k.key);
    } else {
      keys_held_[i] = false;
      if (grabbed() && grab_.key) grab_.key(k.key, false);
    }
  }
  if (grabbed()) return;
  for (int i = 0; i < kKeyCount; ++i) {
    if (!keys_held_[i]) continue;
    for (Component* c : components()) if (!c->destroyed_) c->on_key_held(static_cast<Key>(i));
  }
}

namespace {

// Deepest first; components of one depth in creation order.
void sort_for_drawing(std::vector<Component*>& order) {
  std::stable_sort(order.begin(), order.end(),
                   [](const Component* a, const Component* b) { return a->depth > b->depth; });
}

}  // namespace

std::vector<Component*> Runtime::draw_order() const {
  std::vector<Component*> order = components();
  sort_for_drawing(order);
  return order;
}

const std::vector<Component*>& Runtime::frame_draw_order() {
  size_t n = 0;
  bool same = true;
  for (const auto& c : live_) {
    if (c->destroyed_) continue;
    same = same && n < drawn_order_of_.size() && drawn_order_of_[n].first == c.get() &&
           drawn_order_of_[n].second == c->depth;
    ++n;
  }
  if (same && n == drawn_order_of_.size()) return drawn_order_;
  drawn_order_of_.clear();
  for (const auto& c : live_) if (!c->destroyed_) drawn_order_of_.emplace_back(c.get(), c->depth);
  collect(drawn_order_);
  sort_for_drawing(drawn_order_);
  return drawn_order_;
}

bool Runtime::run_frame() {
  in_frame_ = true;
  ++frame_;

  handle_input();

  if (service_pump_) service_pump_(*this);
  std::vector<std::function<void()>> posted = std::move(posted_);
  posted_.clear();
  for (auto& task : posted) task();

  // Every alarm counts down first, then those that reached zero fire: an alarm that one
  // handler sets for another index then runs its full count from the next frame, as any
  // alarm set outside this phase does.
  collect(alarm_pass_);
  const uint64_t created_before_alarms = created_count();
  for (Component* c : alarm_pass_) {
    std::array<bool, Component::kAlarmCount> due{};
    for (int i = 0; i < Component::kAlarmCount; ++i) {
      if (c->alarms_[i] > 0) due[i] = --c->alarms_[i] == 0;
    }
    for (int i = 0; i < Component::kAlarmCount; ++i) {
      if (due[i] && !c->destroyed_) c->on_alarm(i);
    }
  }

  // Components created during the update phase take part from the draw on.
  // Without creations since, the alarm pass's list is this one too (the destroyed are
  // skipped either way).
  std::vector<Component*>& update_pass = created_count() == created_before_alarms ? alarm_pass_ : update_pass_;
  if (&update_pass == &update_pass_) collect(update_pass_);
  for (Component* c : update_pass) {
    if (c->destroyed_) continue;
    c->on_update();
    if (c->destroyed_) continue;
    if (c->image_speed != 0) c->image_index += c->image_speed;
    if (c->hspeed != 0 || c->vspeed != 0) c->apply_motion();
  }

  canvas_.begin_frame();
  // A draw that creates components changes live_, never this list.
  for (Component* c : frame_draw_order()) {
    if (!c->destroyed_) c->on_draw(canvas_);
  }
  for (auto& overlay : overlays_) overlay(canvas_);
  const bool changed = canvas_.finish_frame();

  std::erase_if(live_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
  in_frame_ = false;
  apply_screen_change();
  return changed;
}

void Runtime::end_app() {
  if (ended_) return;
  ended_ = true;
  for (Component* c : components()) c->on_app_end();
}

}  // namespace qv
