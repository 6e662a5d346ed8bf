// The frame loop, the screen registry and the component population.
//
// One frame: (1) pointer and key input, (2) service events, (3) alarms, (4) update of every
// component, each followed by its image animation and its motion (speed and friction),
// (5) draw by depth then creation order, (6) end of frame: destroyed components are freed
// and a requested screen switch or rebuild replaces the screen's components.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/canvas.h"
#include "runtime/component.h"
#include "runtime/image.h"

namespace qv {

struct PointerEvent {
  // Cancel: the system took the pointer over (an edge swipe); the press ends, no release.
  enum class Kind { Press, Release, Move, Cancel } kind = Kind::Press;
  double x = 0, y = 0;
};

class Runtime {
 public:
  using ScreenBuilder = std::function<void(Runtime&)>;
  using FrameHook = std::function<void(Runtime&)>;

  Runtime(Canvas& canvas, ImageLibrary& images, double fps);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  double fps() const { return fps_; }
  Canvas& canvas() { return canvas_; }
  ImageLibrary& images() { return images_; }
  uint64_t frame() const { return frame_; }

  // --- population ---
  // Creates a component; its on_create runs at once and it takes part from the next phase.
  template <class T, class... Args>
  T* create(double x, double y, Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    raw->x = x;
    raw->y = y;
    adopt(std::move(owned));
    return raw;
  }
  // Gone from every query at once; freed at the end of the frame.
  void destroy(Component* c);
  template <class T>
  bool exists() const { return count<T>() > 0; }
  template <class T>
  int count() const {
    int n = 0;
    for (const auto& c : live_) if (!c->destroyed_ && as<T>(c.get())) ++n;
    return n;
  }
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (const auto& c : live_) if (!c->destroyed_) if (T* t = as<T>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* first() const {
    for (const auto& c : live_) if (!c->destroyed_) if (T* t = as<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void destroy_all() { for (T* c : all<T>()) destroy(c); }
  // Every live component in creation order.
  std::vector<Component*> components() const;
  // How many components were ever created: unchanged, no component has come since.
  uint64_t created_count() const { return next_serial_ - 1; }
  // Changes whenever a component comes or goes, and is never the same for two runtimes:
  // an answer that depends only on which components live holds while this stands.
  uint64_t population() const { return population_; }

  // --- screens ---
  void register_screen(const std::string& id, ScreenBuilder build);
  bool has_screen(const std::string& id) const { return screens_.count(id) != 0; }
  // Takes effect at the end of the frame (at once before the first frame).
  void goto_screen(const std::string& id);
  void rebuild_screen();
  const std::string& screen() const { return screen_; }

  // --- input, queued by the frontend and handled in the next frame ---
  void queue_pointer(PointerEvent e) { pointer_queue_.push_back(e); }
  void queue_key(Key k, bool down) { key_queue_.push_back({k, down}); }
  double pointer_x() const { return pointer_x_; }
  double pointer_y() const { return pointer_y_; }
  bool pointer_down() const { return pointer_down_; }
  // The pointer is down in a touch that is this screen's: not one begun on the screen it
  // switched from, nor one a grab (a playing video) takes. What follows a held finger asks this.
  bool pointer_held() const {
    return pointer_down_ && !touch_spent_ && !(grab_.active && grab_.active());
  }
  // The component that took this press takes the whole touch: its hold and release reach
  // no one (a dismissing tap must not also act on what it uncovers).
  void claim_touch() { touch_spent_ = true; }
  // A release happened anywhere during this frame's input phase.
  bool released_anywhere() const { return released_anywhere_; }
  bool key_held(Key k) const { return keys_held_[static_cast<int>(k)]; }

  // Work to run in the service-event phase of the next frame (rewarded-video results).
  void post(std::function<void()> task) { posted_.push_back(std::move(task)); }
  // Called in the service-event phase of every frame (a frontend drains its SDKs here).
  void set_service_pump(FrameHook pump) { service_pump_ = std::move(pump); }
  // Drawn after every component, above the app (the house banner).
  void add_overlay(std::function<void(Canvas&)> draw) { overlays_.push_back(std::move(draw)); }
  // Something above the app that takes all input while it is up (a full-screen advert).
  // While `active` says so, pointer and key events go to it and to no component; the
  // pointer position, its down state and the held keys are still kept up to date.
  struct InputGrab {
    std::function<bool()> active;
    std::function<void(const PointerEvent&)> pointer;
    std::function<void(Key key, bool down)> key;
  };
  void set_input_grab(InputGrab grab) { grab_ = std::move(grab); }

  // Runs one whole frame. Returns true when the picture changed and needs presenting.
  bool run_frame();

  // The platform ends the app: every component's on_app_end runs once.
  void end_app();
  bool ended() const { return ended_; }

  // The component that takes a pointer event of `kind` at (x, y), if any.
  Component* hit_test(double x, double y, unsigned kind) const;

 private:
  // dynamic_cast<T*>(c), remembered in the component: its type never changes.
  template <class T>
  static T* as(Component* c) {
    static const size_t slot = next_query_slot();
    std::vector<const void*>& memo = c->query_memo_;
    if (memo.size() <= slot) memo.resize(slot + 1, &kUnasked);
    if (memo[slot] == &kUnasked) memo[slot] = dynamic_cast<T*>(c);
    return static_cast<T*>(const_cast<void*>(memo[slot]));
  }
  static size_t next_query_slot() {
    static size_t next = 0;
    return next++;
  }
  static inline const char kUnasked = 0;

  void adopt(std::unique_ptr<Component> c);
  void handle_input();
  void apply_screen_change();
  std::vector<Component*> draw_order() const;
  // The live components not destroyed, in creation order, into `out`.
  void collect(std::vector<Component*>& out) const;
  // draw_order(), sorted again only when the components or their depths changed.
  const std::vector<Component*>& frame_draw_order();

  Canvas& canvas_;
  ImageLibrary& images_;
  double fps_;
  uint64_t frame_ = 0;
  uint64_t next_serial_ = 1;
  uint64_t population_ = next_population();
  static uint64_t next_population();
  std::vector<std::unique_ptr<Component>> live_;
  // The lists a frame's passes walk, kept between frames so that a frame allocates none.
  std::vector<Component*> alarm_pass_, update_pass_;
  // The last draw order, and the components and depths (in creation order) it was sorted
  // from: the sort's outcome depends on nothing else.
  std::vector<Component*> drawn_order_;
  std::vector<std::pair<const Component*, double>> drawn_order_of_;
  std::map<std::string, ScreenBuilder> screens_;
  std::string screen_;
  std::string pending_screen_;
  bool change_requested_ = false;
  bool in_frame_ = false;
  bool building_ = false;
  bool ended_ = false;

  struct KeyEvent {
    Key key;
    bool down;
  };
  std::vector<PointerEvent> pointer_queue_;
  std::vector<KeyEvent> key_queue_;
  double pointer_x_ = -1, pointer_y_ = -1;
  bool pointer_down_ = false;
  bool released_anywhere_ = false;
  // The touch under way is no one's to release or hold: the pointer was down when the screen
  // changed, the press went to the input grab, or the component that took it claimed it.
  bool touch_spent_ = false;
  std::array<bool, kKeyCount> keys_held_{};
  std::vector<std::function<void()>> posted_;
  FrameHook service_pump_;
  std::vector<std::function<void(Canvas&)>> overlays_;
  InputGrab grab_;
};

}  // namespace qv
