/*
 * Ties the invisible tap areas of the clock screens to the clock engine: creation starts or
 * re-bases the count, each update and draw is passed on to the engine, and a tap toggles the
 * control bar. The counts live in the shared state record, so the components themselves keep
 * little more than an idle counter and the state of a press.
 */
#include "clock/master_clock.h"

#include "art/image_ids.h"
#include "clock/clock_engine.h"
#include "clock/control_bar.h"
#include "core/app.h"
#include "core/suspension.h"
#include "runtime/runtime.h"

namespace qv {

namespace {

void make_tap_area(Component& c, Rect area) {
  c.image = art::kNoImage;
  c.image_index = 1;
  c.image_speed = 0;
  c.pointer_events = kPointerRelease;
  c.set_touch_area(area);
}

}  // namespace

MasterClock::MasterClock(App& app, Rect touch_area) : app_(app) {
  // This assigns the whole event mask, so the press event has to be added after it.
  make_tap_area(*this, touch_area);
  // A tap on the face is a touch that starts on it too: the release of a press that a
  // control took (a menu entry acts on the press) is no tap.
  pointer_events |= kPointerPress;
}

void MasterClock::on_create() {
  ltime_start(app_);
  clock_created(app_, true);
  unpack_colours(app_);
  intertime = 0;
}

void MasterClock::on_update() {
  // A press that ends off the face may bring no release here. Dropping the flag once no pointer is
  // down keeps that press from turning a later, unrelated release into a tap.
  if (!runtime().pointer_down()) pressed_ = false;
  clock_update(app_, intertime, x, y);
}

void MasterClock::on_press() { pressed_ = true; }

void MasterClock::on_draw(Canvas&) { clock_draw(app_); }

void MasterClock::on_release() {
  if (!pressed_) return;
  pressed_ = false;
  tap_toggle(app_);
  app_.svc.vibration->stop();
}

void MasterClock::on_app_end() { ltime_save(app_); }

LapMasterClock::LapMasterClock(App& app, Rect touch_area, bool hosts_bar) : app_(app), hosts_bar_(hosts_bar) {
  make_tap_area(*this, touch_area);
}

void LapMasterClock::on_create() {
  // Without a re-base the count found is kept, yet the first clock component of a run still starts
  // the clock if start-up has not.
  clock_created(app_, false);
  intertime = 0;
}

void LapMasterClock::on_update() { clock_update(app_, intertime, x, y, hosts_bar_); }

void LapMasterClock::on_draw(Canvas&) { clock_draw(app_); }

void LapMasterClock::on_release() { tap_toggle(app_); }

void LapMasterClock::on_app_end() { ltime_save(app_); }

LapTapArea::LapTapArea(App& app, Rect touch_area) : app_(app) { make_tap_area(*this, touch_area); }

void LapTapArea::on_create() {
  ltime_start(app_);
  clock_created(app_, true);
}

void LapTapArea::on_release() { tap_toggle(app_); }

void LapTapArea::on_app_end() { ltime_save(app_); }

}  // namespace qv
