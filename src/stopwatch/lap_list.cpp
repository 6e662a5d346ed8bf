#include "stopwatch/lap_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "art/geometry.h"
#include "art/image_ids.h"
#include "core/app.h"
#include "core/number_text.h"
#include "core/suspension.h"

namespace qv {

namespace {

constexpr double kRowsPerColumn = 50;
constexpr double kRowPitch = 40;
constexpr double kFirstRowY = 150;
constexpr double kColumnX[2] = {100, 500};

uint8_t channel(double v) { return std::isfinite(v) ? static_cast<uint8_t>(std::clamp(std::round(v), 0.0, 255.0)) : 0; }

Rect centred_square(double size) { return {-size / 2, -size / 2, size, size}; }

}  // namespace

std::string lap_picture_name(double second_of_year) {
  return "Quorvane Lap_" + number_text(std::floor(second_of_year)) + ".png";
}

// --- LapList ---

LapList::LapList(App& app, Rect touch_area) : app_(app), screen_area_(touch_area) {
  image = art::kNoImage;
  pointer_events = kPointerPress | kPointerRelease;
}

void LapList::on_create() {
  app_.svc.interstitial->init(app_.config.interstitial_unit_id);
  set_alarm(kAlarmA, 20);
  advert_shown_ = false;
  hspeed = vspeed = 0;
  friction = kLapListFriction;
  dragging_ = false;
  previous_y_ = y;
  set_touch_area({screen_area_.left - x, screen_area_.top - y, screen_area_.w, screen_area_.h});
  snapshot_.take(app_.state);
}

void LapList::on_press() {
  dragging_ = true;
  press_pointer_y_ = runtime().pointer_y();
  press_y_ = y;
}

void LapList::on_release() {
  dragging_ = false;
  released_in_frame_ = runtime().frame();
}

void LapList::on_update() {
  const Runtime& rt = runtime();
  // A release anywhere ends the drag. One off the list leaves the rows where the pointer
  // let go, without the glide: where the list never hears the release, it would otherwise
  // keep following a pointer that no longer holds it.
  bool stop_dead = false;
  if (dragging_ && rt.released_anywhere() && released_in_frame_ != rt.frame()) {
    y = press_y_ + rt.pointer_y() - press_pointer_y_;
    dragging_ = false;
    stop_dead = true;
  }
  if (dragging_) y = press_y_ + rt.pointer_y() - press_pointer_y_;
  vspeed = y - previous_y_;
  if (y > kLapListMinY || y < -kLapListMaxY || stop_dead) vspeed = 0;
  y = std::clamp(y, -kLapListMaxY, kLapListMinY);
  previous_y_ = y;
  // The runtime now takes the friction off the speed and moves the rows by what is left.
}

void LapList::on_draw(Canvas& canvas) {
  // The touch area is the component's and would scroll with it; it stays put on screen.
  set_touch_area({screen_area_.left - x, screen_area_.top - y, screen_area_.w, screen_area_.h});
  const AppState& st = app_.state;
  canvas.set_text_color({channel(st.test_red), channel(st.test_green), channel(st.test_blue), 255});
  canvas.set_text_align(TextAlign::Center);
  const int count = std::clamp(static_cast<int>(std::lround(std::isfinite(st.stop_lap) ? st.stop_lap : 0)), 0,
                               kLapSlots);
  for (int n = 1; n <= count; ++n) {
    const int column = n > kRowsPerColumn ? 1 : 0;
    const double row = (n - 1) - column * kRowsPerColumn;
    canvas.draw_text(x + kColumnX[column], y + kFirstRowY + kRowPitch * row, snapshot_.rows[n - 1], -1, 1);
  }
}

void LapList::on_alarm(int index) {
  InterstitialService& ads = *app_.svc.interstitial;
  if (index == kAlarmA) {
    // No network, or the advert of this list already shown: no advert until the list is
    // created again.
    if (app_.svc.system->network_connected() && !advert_shown_) {
      ads.load();
      set_alarm(kAlarmB, 10);
    }
  } else if (index == kAlarmB) {
    if (ads.status() == "Ready" && !advert_shown_) {
      ads.show();
      set_alarm(kAlarmA, 20);
      advert_shown_ = true;
    } else {
      set_alarm(kAlarmB, 10);
    }
  }
}

void LapList::on_key_down(Key key) {
  if (key == Key::Back) exit_question(app_);
}

// --- LapScreenController ---

LapScreenController::LapScreenController(App& app, kit::GroupMember mode_bar)
    : app_(app), mode_bar_(std::move(mode_bar)) {
  image = art::kNoImage;
  indicator_.add(kit::member<SavingIndicator>("saving indicator", 640, 600));
}

void LapScreenController::on_create() {
  AppState& st = app_.state;
  st.saving_react = 0;
  st.saving_a = 0;
  intertime = 0;
  app_.svc.banner->remove();
}

void LapScreenController::on_update() {
  AppState& st = app_.state;
  indicator_.step(app_.rt, x, y, {st.saving_react, st.saving_a}, intertime, 2, 2 * app_.fps());
}

void LapScreenController::on_draw(Canvas&) {
  const AppState& st = app_.state;
  if (!mode_bar_.create) return;
  const int present = mode_bar_.count(app_.rt);
  if (near(st.buttonAcreate, 0) && present == mode_bar_.full_count) mode_bar_.remove(app_.rt);
  if (near(st.buttonAcreate, 1) && present == 0) mode_bar_.create(app_.rt, x, y);
}

// --- ScreenshotButton ---

ScreenshotButton::ScreenshotButton(App& app) : app_(app) {
  image = art::kLapScreenshot;
  pointer_events = kPointerHeld;
  set_touch_area(centred_square(art::kSmallControlSize));
  depth = -10;
}

void ScreenshotButton::on_held() {
  AppState& st = app_.state;
  // The picture is the screen as shown: the frame drawn last, before this frame's changes.
  if (PictureStore* pictures = app_.svc.pictures) {
    const Bitmap& shown = app_.rt.canvas().pixels();
    pictures->save_png(lap_picture_name(app_.now_second_of_year()), shown.width, shown.height,
                       reinterpret_cast<const uint8_t*>(shown.pixels.data()));
  }
  st.saving_react = near(st.saving_react, 0) ? 1 : 0;
  st.saving_a = near(st.saving_a, 0) ? 1 : 0;
  held_frame_ = runtime().frame();
}

void ScreenshotButton::on_update() { image_index = held_frame_ == runtime().frame() ? 1 : 0; }

// --- SavingIndicator ---

SavingIndicator::SavingIndicator() {
  image = art::kLapSaving;
  image_index = 0;
  depth = -20;  // above the rows and the controls
}

// --- LapBarButton ---

LapBarButton::LapBarButton(App& app) : app_(app) {
  image = art::kLapBar;
  pointer_events = kPointerPress;
  set_touch_area(centred_square(art::kSmallControlSize));
  depth = -10;
}

void LapBarButton::on_press() {
  AppState& st = app_.state;
  st.button_F = 2;
  st.buttonAcreate = 1;
  app_.svc.banner->remove();
  app_.rt.rebuild_screen();
}

}  // namespace qv
