#include "timer/timer_controls.h"

#include <algorithm>
#include <functional>

#include "art/geometry.h"
#include "art/image_ids.h"
#include "core/app.h"
#include "kit/recreate.h"
#include "kit/tolerance.h"
#include "runtime/canvas.h"

namespace qv {

namespace {

// A thumb's width, and narrower than the 63 units between the hour knob's end and the
// minute knob's start, so two knobs never share a touch.
constexpr double kKnobTouchWidth = 56, kKnobTouchHeight = 72;
// While held, a knob takes the pointer wherever it goes, so the release that ends a drag is
// the knob's and never a tap on the clock face behind it.
constexpr Rect kCaptureArea{-1e6, -1e6, 2e6, 2e6};
// The value tag's point stands this far above the knob's centre, clear of the held knob.
constexpr double kValueLift = 26;

constexpr int kTrackImages[kTimerUnits] = {art::kTimerHourTrack, art::kTimerMinuteTrack, art::kTimerSecondTrack};

template <class Track>
kit::GroupMember track_member(const char* name, TimerUnit unit) {
  kit::GroupMember m;
  m.name = name;
  const double track_x = knob_geometry(unit).track_x;
  m.create = [track_x](Runtime& rt, double, double) { rt.create<Track>(track_x, kSetupY); };
  m.count = [](const Runtime& rt) { return rt.count<Track>(); };
  m.remove = [](Runtime& rt) { rt.destroy_all<Track>(); };
  return m;
}

template <class Knob>
kit::GroupMember knob_member(const char* name, App& app, TimerUnit unit) {
  kit::GroupMember m;
  m.name = name;
  double AppState::*save = knob_geometry(unit).save;
  m.create = [&app, save](Runtime& rt, double, double) { rt.create<Knob>(app.state.*save, kSetupY, app); };
  m.count = [](const Runtime& rt) { return rt.count<Knob>(); };
  m.remove = [](Runtime& rt) { rt.destroy_all<Knob>(); };
  return m;
}

}  // namespace

const kit::OnDemandGroup& timer_setup(App& app) {
  TimerSetupGroup& group = app.slot<TimerSetupGroup>();
  if (group.empty()) {
    group.add(track_member<HourTrack>("hour track", TimerUnit::Hours));
    group.add(knob_member<HourSlider>("hour knob", app, TimerUnit::Hours));
    group.add(track_member<MinuteTrack>("minute track", TimerUnit::Minutes));
    group.add(knob_member<MinuteSlider>("minute knob", app, TimerUnit::Minutes));
    group.add(track_member<SecondTrack>("second track", TimerUnit::Seconds));
    group.add(knob_member<SecondSlider>("second knob", app, TimerUnit::Seconds));
  }
  return group;
}

void create_timer_setup(App& app) { timer_setup(app).show_if(app.rt, kit::is(app.state.gkgkgk, 0), 0, 0); }

void remove_timer_setup(App& app) { timer_setup(app).hide_if(app.rt, true); }

// --- the row ---------------------------------------------------------------------------

TimerPanel::TimerPanel(App& app) : app_(app) {
  image = art::kNoImage;
  row_.add(kit::member<TimerResetButton>("reset", kit::kRowLeftX, kit::kRowOffsetY, std::ref(app)));
  row_.add(kit::member<TimerStartButton>("start", kit::kRowMiddleX, kit::kRowOffsetY, std::ref(app)));
  row_.add(kit::member<TimerStopButton>("stop", kit::kRowRightX, kit::kRowOffsetY, std::ref(app)));
}

void TimerPanel::on_create() {
  image_index = 1;
  image_speed = 0;
  intertime = 0;
}

void TimerPanel::on_update() {
  AppState& st = app_.state;
  row_.step(app_.rt, x, y, {st.timer_react, st.timer_a}, intertime, 2, 20 * app_.fps());
}

TimerStartButton::TimerStartButton(App& app) : RowControl(art::kTimerStart, app.state.timer_A1), app_(app) {}

void TimerStartButton::on_create() {
  RowControl::on_create();
  create_timer_setup(app_);
}

void TimerStartButton::on_release() { start(true); }

void TimerStartButton::start(bool save_preset) {
  App& app = app_;
  timer_start(app.state);
  // Created with gkgkgk already 1, the fresh control brings no set-up.
  kit::recreate_in_place<TimerStartButton>(*this, app);
  remove_timer_setup(app);
  if (save_preset) timer_save_preset(app.state, app.settings);
}

void TimerStartButtonVariant::on_release() { start(false); }

TimerResetButton::TimerResetButton(App& app) : RowControl(art::kTimerReset, app.state.timer_B), app_(app) {}

void TimerResetButton::on_release() {
  timer_reset(app_.state);
  create_timer_setup(app_);
  kit::recreate_in_place(*this, app_);
}

TimerStopButton::TimerStopButton(App& app) : RowControl(art::kTimerStop, app.state.timer_C), app_(app) {}

void TimerStopButton::on_release() {
  timer_stop(app_.state);
  kit::recreate_in_place(*this, app_);
}

// --- the set-up ------------------------------------------------------------------------

TimerTrack::TimerTrack(TimerUnit unit) : unit_(unit) {
  depth = -15;  // in front of the clock face, behind the knobs
}

void TimerTrack::on_create() {
  image = kTrackImages[static_cast<int>(unit_)];
  image_index = 0;
  image_speed = 0;
}

TimerSlider::TimerSlider(App& app, TimerUnit unit) : app_(app), geometry_(knob_geometry(unit)) {
  depth = -20;
  pointer_events = kPointerPress | kPointerRelease;
}

void TimerSlider::on_create() {
  image = art::kTimerKnob;
  image_index = 0;
  image_speed = 0;
  y = kSetupY;
  const Runtime& rt = runtime();
  if (rt.pointer_held()) x = std::clamp(rt.pointer_x(), geometry_.track_x, geometry_.track_x + 354);
  // Never drawn, even once, outside the travel.
  x = clamp_knob(geometry_, x);
  set_touch_area(knob_area());
}

Rect TimerSlider::knob_area() const {
  return {-kKnobTouchWidth / 2, -kKnobTouchHeight / 2, kKnobTouchWidth, kKnobTouchHeight};
}

bool TimerSlider::another_is_grabbed() const {
  for (const TimerSlider* k : runtime().all<TimerSlider>())
    if (k != this && k->grabbed()) return true;
  return false;
}

// One finger drives one knob: a drag that runs on over a neighbour leaves it where it is.
void TimerSlider::grab() {
  if (another_is_grabbed()) return;
  grabbed_ = true;
  keyboard_selected_ = true;
  // At once, for a release that falls in the frame of the press.
  set_touch_area(kCaptureArea);
}

// A press and its release may fall in one frame; the press still takes the knob.
void TimerSlider::on_press() { grab(); }

void TimerSlider::on_key_down(Key key) {
  if (key == Key::Left) --arrow_presses_;
  if (key == Key::Right) ++arrow_presses_;
}

void TimerSlider::on_update() {
  const int presses = arrow_presses_;
  arrow_presses_ = 0;
  if (!track_exists()) return;
  const Runtime& rt = runtime();
  // Over the knob means the knob is what a press there would reach: a finger on the menu
  // drawn over a knob holds the menu, not the knob.
  if (rt.pointer_held() && rt.hit_test(rt.pointer_x(), rt.pointer_y(), kPointerPress) == this) grab();
  if (rt.released_anywhere()) grabbed_ = false;
  if (grabbed_) x = rt.pointer_x();
  if (keyboard_selected_) x += presses * kArrowStep;
  x = clamp_knob(geometry_, x);
  image_index = grabbed_ ? 1 : 0;
  set_touch_area(grabbed_ ? kCaptureArea : knob_area());
}

void TimerSlider::on_draw(Canvas& canvas) {
  const ImageLibrary& lib = runtime().images();
  const double covered = clamp_knob(geometry_, x) - geometry_.track_x;
  if (const ImageSet* fill = lib.get(art::kTimerTrackFill); fill != nullptr && covered > 0) {
    canvas.draw_image_part(fill, 0, {0, 0, covered + art::kTrackFillCap, 2 * art::kTrackFillCap},
                           geometry_.track_x - art::kTrackFillCap, y - art::kTrackFillCap);
  }
  if (const ImageSet* knob = image_set()) canvas.draw_image(knob, current_frame(), x, y);
  if (const ImageSet* tag = lib.get(art::kTimerValue); tag != nullptr && grabbed_)
    canvas.draw_image(tag, knob_units(geometry_, x), x, y - kValueLift);

  AppState& st = app_.state;
  if (!truthy(st.timer_buttona)) {
    st.*geometry_.plus = knob_seconds(geometry_, x);
    st.*geometry_.save = x;
  }
}

bool HourSlider::track_exists() const { return runtime().exists<HourTrack>(); }
bool MinuteSlider::track_exists() const { return runtime().exists<MinuteTrack>(); }
bool SecondSlider::track_exists() const { return runtime().exists<SecondTrack>(); }

}  // namespace qv
