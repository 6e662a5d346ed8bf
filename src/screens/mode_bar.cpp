#include "screens/mode_bar.h"

#include "art/image_ids.h"
#include "core/app.h"
#include "screens/screen_ids.h"

namespace qv {

namespace {

constexpr double kButtonHalf = 42;  // buttons are 84 x 84 around their position

// Add 1; above 2 the counter wraps to 1.
void step_counter(double& c) {
  c += 1;
  if (c > 2 + kEpsilon) c = 1;
}

ImageSetId image_of(ModeKind k) {
  switch (k) {
    case ModeKind::AlertMode: return art::kButtonAlertMode;
    case ModeKind::Seconds: return art::kButtonSeconds;
    case ModeKind::Date: return art::kButtonDate;
    case ModeKind::HourFormat: return art::kButtonHourFormat;
    case ModeKind::Stopwatch: return art::kButtonStopwatch;
    case ModeKind::Timer: return art::kButtonTimer;
    case ModeKind::Analog: return art::kButtonAnalog;
  }
  return art::kNoImage;
}

}  // namespace

const char* mode_role(ModeKind k) {
  switch (k) {
    case ModeKind::AlertMode: return "alert";
    case ModeKind::Seconds: return "seconds";
    case ModeKind::Date: return "date";
    case ModeKind::HourFormat: return "hour format";
    case ModeKind::Stopwatch: return "stopwatch";
    case ModeKind::Timer: return "timer";
    case ModeKind::Analog: return "analog";
  }
  return "";
}

ModeButton::ModeButton(App& app, ModeKind kind, bool resets_ampm)
    : app_(app), kind_(kind), resets_ampm_(resets_ampm) {
  // In front of the clock face's tap area, so a tap on a button is the button's.
  depth = -10;
  pointer_events = kPointerRelease;
  set_touch_area({-kButtonHalf, -kButtonHalf, 2 * kButtonHalf, 2 * kButtonHalf});
}

double& ModeButton::counter() const {
  AppState& st = app_.state;
  switch (kind_) {
    case ModeKind::AlertMode: return st.button_D;
    case ModeKind::Seconds: return st.button_C;
    case ModeKind::Date: return st.button_B;
    case ModeKind::HourFormat: return st.button_E;
    case ModeKind::Stopwatch: return st.button_F;
    case ModeKind::Timer: return st.button_H;
    case ModeKind::Analog: return st.button_G;
  }
  return st.button_C;
}

void ModeButton::on_create() {
  xscale = yscale = 1;
  step_ = 0.1;
  settling_ = false;
  image = image_of(kind_);
  image_index = counter();
  image_speed = 0;
  if (kind_ == ModeKind::HourFormat && resets_ampm_) app_.state.ampm = 0;
}

// Pop-in: grows to 1.1 in one step, settles back by 0.05 a frame, rests at exactly 1.
void ModeButton::on_update() {
  xscale += step_;
  yscale += step_;
  if (xscale >= 1.1 - kEpsilon && !settling_) {
    step_ = -0.05;
    settling_ = true;
  }
  if (!near(xscale, 1.1) && !settling_) step_ = 0.1;
  if (xscale < 1 - kEpsilon && settling_) {
    step_ = 0;
    xscale = yscale = 1;
  }
}

void ModeButton::switch_by_counter(const char* screen_id) const {
  const double c = counter();
  const char* target = near(c, 1) ? screen_id : near(c, 2) ? screen::kMainRoom : nullptr;
  if (target != nullptr && app_.rt.has_screen(target)) app_.rt.goto_screen(target);
}

void ModeButton::recreate(bool resets_ampm) {
  app_.rt.create<ModeButton>(x, y, app_, kind_, resets_ampm);
  app_.rt.destroy(this);
}

// Each screen button clears the other screen buttons' counters, steps its own and opens its
// screen on 1 or main_room on 2.
void ModeButton::open_mode(double& own, const char* screen_id, double timewindow, bool leaves_hour_format) {
  AppState& st = app_.state;
  if (timewindow >= 0) st.timewindow = timewindow;
  if (leaves_hour_format) st.count_hour24 = st.button_E = 0;
  for (double* c : {&st.button_B, &st.button_C, &st.button_F, &st.button_G, &st.button_H}) {
    if (c != &own) *c = 0;
  }
  step_counter(own);
  switch_by_counter(screen_id);
  recreate(true);
}

void ModeButton::on_release() {
  AppState& st = app_.state;
  switch (kind_) {
    case ModeKind::Seconds: open_mode(st.button_C, screen::kRoomSec, 1, false); break;
    case ModeKind::Date: open_mode(st.button_B, screen::kRoomMonyoil, 1, false); break;
    case ModeKind::Stopwatch: open_mode(st.button_F, screen::kRoomStopw, -1, true); break;
    case ModeKind::Timer: open_mode(st.button_H, screen::kRoomTimer, 0, true); break;
    case ModeKind::Analog: open_mode(st.button_G, screen::kRoomAnalog, 0, true); break;
    case ModeKind::HourFormat:
      st.button_F = st.button_G = st.button_H = 0;
      if (near(st.timewindow, 1)) {
        st.count_hour24 += 1;
        st.button_E += 1;
        st.ampm += 1;
      }
      if (st.count_hour24 > 2 + kEpsilon) st.count_hour24 = 1;
      if (st.button_E > 2 + kEpsilon) st.button_E = 1;
      if (st.ampm > 2 + kEpsilon) st.ampm = 1;
      if (near(st.button_E, 1) || near(st.button_E, 2)) {
        app_.rt.rebuild_screen();
        recreate(near(st.button_E, 2));
      }
      break;
    case ModeKind::AlertMode:
      st.sound_timer_button += 1;
      st.button_D += 1;
      if (st.button_D > 2 + kEpsilon) st.button_D = st.sound_timer_button = 0;
      app_.rt.rebuild_screen();
      recreate(true);
      break;
  }
}

void register_mode_bar(App& app) {
  for (const BarMember& m : app.bar_members) {
    if (m.name == kModeBarMember) return;
  }
  BarMember bar;
  bar.name = kModeBarMember;
  bar.create = [](App& a, double x, double y) {
    for (size_t i = 0; i < kModeBarOrder.size(); ++i) a.rt.create<ModeButton>(x + kModeBarOffsets[i], y, a, kModeBarOrder[i]);
  };
  bar.count = [](const Runtime& rt) { return rt.count<ModeButton>(); };
  bar.full_count = static_cast<int>(kModeBarOrder.size());
  bar.remove = [](Runtime& rt) { rt.destroy_all<ModeButton>(); };
  app.bar_members.push_back(std::move(bar));
}

}  // namespace qv
