#include "screens/mode_bar.h"

#include "art/image_ids.h"
#include "clock/control_bar.h"
#include "core/app.h"
#include "kit/image_counter.h"
#include "kit/recreate.h"
#include "core/screen_ids.h"

namespace qv {

// What a tap asks of the tapped button once its action is done.
enum class Recreate { No, ResetsAmpm, KeepsAmpm };

struct ModeRow {
  ModeKind kind;
  const char* role;
  ImageSetId image;
  double AppState::*counter;
  Recreate (*tap)(App& app, const ModeRow& row);
  // Screen buttons only: the screen opened on counter 1, the hour-format gate written
  // (negative: left alone), and whether the tap leaves the hour format (clears
  // count_hour24 and the hour-format counter).
  const char* screen = nullptr;
  double timewindow = -1;
  bool leaves_hour_format = false;
};

namespace {

constexpr double kButtonHalf = 42;  // buttons are 84 x 84 around their position

// Each screen button clears the other screen buttons' counters, steps its own and opens its
// screen on 1 or main_room on 2.
Recreate open_mode(App& app, const ModeRow& row) {
  AppState& st = app.state;
  double& own = st.*row.counter;
  if (row.timewindow >= 0) st.timewindow = row.timewindow;
  if (row.leaves_hour_format) st.count_hour24 = st.button_E = 0;
  for (double* c : {&st.button_B, &st.button_C, &st.button_F, &st.button_G, &st.button_H}) {
    if (c != &own) *c = 0;
  }
  kit::advance_image_number(own);
  const char* target = near(own, 1) ? row.screen : near(own, 2) ? screen::kMainRoom : nullptr;
  if (target != nullptr && app.rt.has_screen(target)) app.rt.goto_screen(target);
  return Recreate::ResetsAmpm;
}

Recreate hour_format(App& app, const ModeRow&) {
  AppState& st = app.state;
  st.button_F = st.button_G = st.button_H = 0;
  if (near(st.timewindow, 1)) {
    st.count_hour24 += 1;
    st.button_E += 1;
    st.ampm += 1;
  }
  if (st.count_hour24 > 2 + kEpsilon) st.count_hour24 = 1;
  if (st.button_E > 2 + kEpsilon) st.button_E = 1;
  if (st.ampm > 2 + kEpsilon) st.ampm = 1;
  if (!near(st.button_E, 1) && !near(st.button_E, 2)) return Recreate::No;
  app.rt.rebuild_screen();
  return near(st.button_E, 2) ? Recreate::ResetsAmpm : Recreate::KeepsAmpm;
}

Recreate alert_mode(App& app, const ModeRow&) {
  AppState& st = app.state;
  st.sound_timer_button += 1;
  if (kit::advance_wrapping_to_zero(st.button_D)) st.sound_timer_button = 0;
  app.rt.rebuild_screen();
  return Recreate::ResetsAmpm;
}

using K = ModeKind;
using S = AppState;
// In ModeKind order.
const ModeRow kModeRows[] = {
    {K::AlertMode, "alert", art::kButtonAlertMode, &S::button_D, alert_mode},
    {K::Seconds, "seconds", art::kButtonSeconds, &S::button_C, open_mode, screen::kRoomSec, 1, false},
    {K::Date, "date", art::kButtonDate, &S::button_B, open_mode, screen::kRoomMonyoil, 1, false},
    {K::HourFormat, "hour format", art::kButtonHourFormat, &S::button_E, hour_format},
    {K::Stopwatch, "stopwatch", art::kButtonStopwatch, &S::button_F, open_mode, screen::kRoomStopw, -1, true},
    {K::Timer, "timer", art::kButtonTimer, &S::button_H, open_mode, screen::kRoomTimer, 0, true},
    {K::Analog, "analog", art::kButtonAnalog, &S::button_G, open_mode, screen::kRoomAnalog, 0, true},
};

const ModeRow& row_of(ModeKind k) { return kModeRows[static_cast<int>(k)]; }

}  // namespace

const char* mode_role(ModeKind k) { return row_of(k).role; }

ModeButton::ModeButton(App& app, ModeKind kind, bool resets_ampm)
    : kit::PopInControl(row_of(kind).image, {-kButtonHalf, -kButtonHalf, 2 * kButtonHalf, 2 * kButtonHalf}),
      app_(app),
      kind_(kind),
      row_(row_of(kind)),
      resets_ampm_(resets_ampm) {
  // In front of the clock face's tap area, so a tap on a button is the button's.
  depth = -10;
}

std::string ModeButton::role() const { return row_.role; }

double ModeButton::shown_frame() const { return app_.state.*row_.counter; }

void ModeButton::on_create() {
  kit::PopInControl::on_create();
  // The badge goes with the hours: while they still stand in the 12-hour form (the stopwatch,
  // timer and analog buttons leave the offset behind) it stays; no hour-format pass would
  // bring it back.
  AppState& st = app_.state;
  if (kind_ == ModeKind::HourFormat && resets_ampm_ && near(st.number_hour24, 0)) st.ampm = 0;
}

void ModeButton::on_release() {
  // The switch or rebuild the action asked for happens at the end of the frame; the
  // re-created button shows the new counter until then.
  const Recreate form = row_.tap(app_, row_);
  if (form != Recreate::No) kit::recreate_in_place(*this, app_, kind_, form == Recreate::ResetsAmpm);
}

void register_mode_bar(App& app) {
  kit::GroupMember bar;
  bar.name = kModeBarMember;
  bar.create = [&app](Runtime& rt, double x, double y) {
    for (size_t i = 0; i < kModeBarOrder.size(); ++i) rt.create<ModeButton>(x + kModeBarOffsets[i], y, app, kModeBarOrder[i]);
  };
  bar.count = [](const Runtime& rt) { return rt.count<ModeButton>(); };
  bar.full_count = static_cast<int>(kModeBarOrder.size());
  bar.remove = [](Runtime& rt) { rt.destroy_all<ModeButton>(); };
  control_bar(app).add(std::move(bar));
}

}  // namespace qv
