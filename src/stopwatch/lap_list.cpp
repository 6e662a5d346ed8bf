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
#include "runtime/canvas.h"
#include "runtime/image.h"

namespace qv {

namespace {

constexpr double kRowsPerColumn = 50;
constexpr double kRowPitch = 40;
constexpr double kFirstRowY = 150;
constexpr double kColumnX[2] = {100, 500};

uint8_t channel(double v) { return std::isfinite(v) ? static_cast<uint8_t>(std::clamp(std::round(v), 0.0, 255.0)) : 0; }

Rect centred_square(double size) { return {-size / 2, -size / 2, size, size}; }

double row_x(int n) { return kColumnX[n > kRowsPerColumn ? 1 : 0]; }
double row_y(int n) { return kFirstRowY + kRowPitch * ((n - 1) % static_cast<int>(kRowsPerColumn)); }

int live_count(const AppState& st) {
  return std::clamp(static_cast<int>(std::lround(std::isfinite(st.stop_lap) ? st.stop_lap : 0)), 0, kLapSlots);
}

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
  turn_rows(live_count(app_.state));
}

// Text turned 1 degree costs a layout and a turn of every row in every frame it moves in.
// The rows are turned once, here, into images of their own (white on black gives the ink's
// coverage), so a frame only places them. Each image is the row's ink box, opaque, the row
// colour laid on the screen's background: nothing lies under the rows, so this looks the
// same as the text and is copied instead of blended.
void LapList::turn_rows(int count) {
  rows_ = {};
  coverage_ = {};
  Canvas& screen = app_.rt.canvas();
  // Images are known to the canvas by address: new ones must not pass for freed ones.
  screen.invalidate();
  const std::string font = app_.svc.system->text_font();
  if (count == 0 || font.empty()) return;
  Canvas work(screen.render_scale());
  if (!work.set_font_file(font)) return;
  const double size = screen.font_size();
  work.set_font_size(size);
  work.set_background(0);
  work.set_text_color({255, 255, 255, 255});
  work.set_text_align(TextAlign::Center);
  const AppState& st = app_.state;
  const Rgba colour{channel(st.test_red), channel(st.test_green), channel(st.test_blue), 255};

  // Cells of the work canvas, each one row: the line, and room for the turn's rise and fall.
  const double pad = 10, cell_h = size * 1.4 + 2 * pad, cell_w = kLogicalWidth / 3.0;
  const int per_column = static_cast<int>(kLogicalHeight / cell_h), per_batch = 3 * per_column;
  const double scale = work.render_scale();
  for (int first = 0; first < count; first += per_batch) {
    const int last = std::min(count, first + per_batch);
    work.begin_frame();
    for (int i = first; i < last; ++i) {
      const int cell = i - first;
      work.draw_text(cell_w * (cell / per_column + 0.5), cell_h * (cell % per_column) + pad, snapshot_.rows[i], -1, 1);
    }
    work.finish_frame();
    const Bitmap& px = work.pixels();
    for (int i = first; i < last; ++i) {
      const int cell = i - first;
      const double w = std::min(cell_w, work.text_width(snapshot_.rows[i]) + 2 * pad);
      const double left = cell_w * (cell / per_column + 0.5) - w / 2, top = cell_h * (cell % per_column);
      // The cell, cut down to the ink: less to blend in every frame.
      const int x0 = static_cast<int>(std::lround(left * scale)), y0 = static_cast<int>(std::lround(top * scale));
      const int cw = std::max(1, static_cast<int>(std::lround(w * scale)));
      const int ch = std::max(1, static_cast<int>(std::lround(cell_h * scale)));
      int ix0 = cw, iy0 = ch, ix1 = 0, iy1 = 0;
      auto ink_at = [&](int x, int y) -> uint8_t {
        const int sx = x0 + x, sy = y0 + y;
        if (sx < 0 || sy < 0 || sx >= px.width || sy >= px.height) return 0;
        const Rgba ink = px.at(sx, sy);
        return std::max({ink.r, ink.g, ink.b});
      };
      for (int yy = 0; yy < ch; ++yy)
        for (int xx = 0; xx < cw; ++xx)
          if (ink_at(xx, yy) != 0) {
            ix0 = std::min(ix0, xx), iy0 = std::min(iy0, yy), ix1 = std::max(ix1, xx + 1), iy1 = std::max(iy1, yy + 1);
          }
      if (ix1 <= ix0) ix0 = iy0 = 0, ix1 = iy1 = 1;
      auto set = std::make_shared<ImageSet>();
      set->name = snapshot_.rows[i];
      set->width = (ix1 - ix0) / scale;
      set->height = (iy1 - iy0) / scale;
      // The anchor (the row's top centre) as seen from the cut's top-left corner.
      set->origin_x = w / 2 - ix0 / scale;
      set->origin_y = pad - iy0 / scale;
      set->render_scale = scale;
      std::vector<uint8_t>& ink = coverage_[i];
      ink.resize(size_t(ix1 - ix0) * size_t(iy1 - iy0));
      for (int yy = iy0; yy < iy1; ++yy)
        for (int xx = ix0; xx < ix1; ++xx) ink[size_t(yy - iy0) * size_t(ix1 - ix0) + size_t(xx - ix0)] = ink_at(xx, yy);
      set->frames.emplace_back(ix1 - ix0, iy1 - iy0);
      rows_[i] = std::move(set);
    }
  }
  tint_rows(colour, screen.background());
}

void LapList::tint_rows(Rgba ink, uint32_t background) {
  row_colour_ = ink;
  row_background_ = background;
  const Rgba bg = rgba_from_bgr24(background);
  auto mix = [](uint8_t over, uint8_t under, uint32_t a) {
    return static_cast<uint8_t>((over * a + under * (255 - a) + 127) / 255);
  };
  for (int i = 0; i < kLapSlots; ++i) {
    if (!rows_[i]) continue;
    std::vector<Rgba>& px = rows_[i]->frames[0].pixels;
    const std::vector<uint8_t>& cov = coverage_[i];
    for (size_t k = 0; k < px.size(); ++k)
      px[k] = {mix(ink.r, bg.r, cov[k]), mix(ink.g, bg.g, cov[k]), mix(ink.b, bg.b, cov[k]), 255};
  }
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
  const Rgba colour{channel(st.test_red), channel(st.test_green), channel(st.test_blue), 255};
  canvas.set_text_color(colour);
  canvas.set_text_align(TextAlign::Center);
  // Rows turned at another scale (the window was resized) would be drawn blurred or at
  // the wrong size: they are turned again at the canvas's scale.
  if (rows_[0] && rows_[0]->render_scale != canvas.render_scale()) turn_rows(live_count(st));
  // The colour is read in every draw: turned rows take a new one (or a new background)
  // by a new tint.
  if (colour != row_colour_ || canvas.background() != row_background_) {
    tint_rows(colour, canvas.background());
    canvas.invalidate();
  }
  // Rows 1..50 in the first column, 51..100 level with them in the second; each centred on
  // its anchor with its top there, turned 1 degree anticlockwise about it.
  const int count = live_count(st);
  for (int n = 1; n <= count; ++n) {
    const double ax = x + row_x(n), ay = y + row_y(n);
    if (const ImageSet* row = rows_[n - 1].get()) {
      // On whole pixels a row is copied, not resampled (the glide leaves half pixels).
      const double s = canvas.render_scale();
      canvas.draw_image(row, 0, std::round(ax * s) / s, std::round(ay * s) / s);
    } else {
      canvas.draw_text(ax, ay, snapshot_.rows[n - 1], -1, 1);
    }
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
