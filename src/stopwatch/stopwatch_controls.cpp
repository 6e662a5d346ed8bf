#include "stopwatch/stopwatch_controls.h"

#include <functional>

#include "art/geometry.h"
#include "art/image_ids.h"
#include "runtime/canvas.h"
#include "core/app.h"
#include "core/screen_ids.h"
#include "kit/recreate.h"
#include "stopwatch/lap_book.h"
#include "stopwatch/stopwatch_model.h"

namespace qv {

namespace {

Rect centred_square(double size) { return {-size / 2, -size / 2, size, size}; }

}  // namespace

StopwatchPanel::StopwatchPanel(App& app) : app_(app) {
  image = art::kNoImage;
  row_.add(kit::member<StopwatchResetButton>("reset", kit::kRowLeftX, kit::kRowOffsetY, std::ref(app)));
  row_.add(kit::member<StopwatchStartButton>("start", kit::kRowMiddleX, kit::kRowOffsetY, std::ref(app)));
  row_.add(kit::member<StopwatchPauseButton>("pause", kit::kRowRightX, kit::kRowOffsetY, std::ref(app)));
}

void StopwatchPanel::on_create() {
  image_index = 1;
  image_speed = 0;
  intertime = 0;
}

void StopwatchPanel::on_update() {
  AppState& st = app_.state;
  row_.step(app_.rt, x, y, {st.stop_react, st.stop_a}, intertime, 2, 20 * app_.fps());
}

StopwatchStartButton::StopwatchStartButton(App& app)
    : RowControl(art::kStopStart, app.state.stop_A1), app_(app) {}

void StopwatchStartButton::on_release() {
  stopwatch_start(app_.state);
  kit::recreate_in_place(*this, app_);
}

StopwatchResetButton::StopwatchResetButton(App& app)
    : RowControl(art::kStopReset, app.state.stop_B), app_(app) {}

void StopwatchResetButton::on_release() {
  stopwatch_reset(app_.state);
  kit::recreate_in_place(*this, app_);
}

StopwatchPauseButton::StopwatchPauseButton(App& app)
    : RowControl(art::kStopPause, app.state.stop_C), app_(app) {}

void StopwatchPauseButton::on_release() {
  stopwatch_pause(app_.state);
  kit::recreate_in_place(*this, app_);
}

LapButton::LapButton(App& app) : app_(app) {
  image = art::kLapRecord;
  pointer_events = kPointerRelease;
  set_touch_area(centred_square(art::kLapButtonSize));
  depth = -10;
}

void LapButton::on_create() {
  image_index = 0;
  image_speed = 0;
  pop_.start(*this);
}

// The pop is replayed on every lap and the button lights for its length, so a tap that
// records is seen to record.
void LapButton::on_update() {
  pop_.update(*this);
  image_index = pop_.resting() ? 0 : 1;
}

void LapButton::on_release() {
  LapBook(app_.state).record();
  pop_.start(*this);
}

ClearLapsButton::ClearLapsButton(App& app) : app_(app) {
  image = art::kLapClear;
  pointer_events = kPointerHeld;
  set_touch_area(centred_square(art::kSmallControlSize));
  depth = -10;
}

void ClearLapsButton::on_held() {
  LapBook(app_.state).clear();
  held_frame_ = runtime().frame();
}

void ClearLapsButton::on_update() { image_index = held_frame_ == runtime().frame() ? 1 : 0; }

// Still drawn in the frame that empties the book, so a held press shows it lit.
void ClearLapsButton::on_draw(Canvas& canvas) {
  if (app_.state.stop_lap >= 1 - kEpsilon || held_frame_ == runtime().frame()) Component::on_draw(canvas);
}

// The button's position is the top-left corner of its disc, which puts it on the mode
// bar's row to the right of the bar; it pops about its centre all the same.
LapListButton::LapListButton(App& app) : app_(app) {
  image = art::kLapListOpen;
  pointer_events = kPointerRelease;
  set_touch_area({0, 0, art::kSmallControlSize, art::kSmallControlSize});
  depth = -10;
}

void LapListButton::on_draw(Canvas& canvas) {
  if (const ImageSet* set = image_set())
    canvas.draw_image(set, current_frame(), x + art::kSmallControlSize / 2, y + art::kSmallControlSize / 2, xscale,
                      yscale);
}

void LapListButton::on_create() {
  image_index = 0;
  image_speed = 0;
  pop_.start(*this);
}

void LapListButton::on_update() { pop_.update(*this); }

void LapListButton::on_release() {
  app_.state.buttonAcreate = 0;
  if (app_.rt.has_screen(screen::kRoomLap)) app_.rt.goto_screen(screen::kRoomLap);
}

}  // namespace qv
