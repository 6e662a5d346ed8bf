#include "screens/controllers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/image_ids.h"
#include "clock/time_format.h"
#include "core/app.h"
#include "core/screen_ids.h"
#include "core/suspension.h"
#include "display/layout.h"
#include "screens/settings_frame.h"
#include "stopwatch/lap_book.h"
#include "stopwatch/stopwatch_screen.h"

namespace qv {

void set_background_from(Canvas& canvas, double bgr24) {
  const double v = std::isfinite(bgr24) ? std::clamp(bgr24, 0.0, 16777215.0) : 0.0;
  canvas.set_background(static_cast<uint32_t>(v));
}

void open_clock_screen(App& app) {
  set_background_from(app.rt.canvas(), app.state.color_a);
  app.svc.system->set_screen_power_saving(false);
  app.state.button_react = 1;
  app.state.a = 0;
}

namespace {

// The stopwatch screen's lap count, black whatever the theme, and the lap-list button, once
// laps exist. The button then stays until the screen is left.
void draw_lap_count(App& app, Canvas& canvas) {
  const AppState& st = app.state;
  canvas.set_text_color({0, 0, 0, 255});
  if (st.stop_lap < 1 - kEpsilon) return;
  // Black text alone vanishes on the default black background: it stands on a pale chip.
  if (const ImageSet* chip = app.rt.images().get(art::kLapCountChip))
    canvas.draw_image(chip, 0, layout::kLapCountX, layout::kLapCountY + canvas.font_size() * 0.6);
  // Alignment is shared drawing state and stays centred for whoever draws text next.
  canvas.set_text_align(TextAlign::Center);
  canvas.draw_text(layout::kLapCountX, layout::kLapCountY, lap_count_text(st.stop_lap));
  ensure_lap_list_button(app);
}

}  // namespace

struct ControllerRow {
  ControllerKind kind;
  const char* role;
  // The hour-format pass in every draw, with or without the reset on 0.
  bool resets_on_zero;
  // The background is set again in every draw, not only at creation.
  bool background_in_draw;
  // A group flag set to 1 at creation (the screen's control row wanted), if any.
  double AppState::*wanted_at_open;
  // Drawn after the background and before the hour-format pass.
  void (*draw_extra)(App& app, Canvas& canvas);
  // The screen opened while Shift is held, if any.
  const char* shift_screen;
};

namespace {

using K = ControllerKind;
using S = AppState;
// In ControllerKind order.
const ControllerRow kControllerRows[] = {
    {K::Clock, "clock controller", false, false, nullptr, nullptr, screen::kColorRoom},
    {K::Seconds, "seconds controller", true, false, nullptr, nullptr, nullptr},
    {K::Date, "date controller", true, false, nullptr, nullptr, nullptr},
    {K::Stopwatch, "stopwatch controller", false, true, &S::stop_react, draw_lap_count, nullptr},
    {K::Timer, "timer controller", false, true, &S::timer_react, nullptr, nullptr},
};

}  // namespace

ScreenController::ScreenController(App& app, ControllerKind kind)
    : app_(app), kind_(kind), row_(kControllerRows[static_cast<int>(kind)]) {
  // In front of the digits, so the lap count is never covered.
  depth = -5;
}

std::string ScreenController::role() const { return row_.role; }

void ScreenController::on_create() {
  open_clock_screen(app_);
  if (row_.wanted_at_open != nullptr) app_.state.*row_.wanted_at_open = 1;
}

void ScreenController::on_draw(Canvas& canvas) {
  AppState& st = app_.state;
  if (row_.background_in_draw) set_background_from(canvas, st.color_a);
  if (row_.draw_extra != nullptr) row_.draw_extra(app_, canvas);
  hour_format_pass(st, row_.resets_on_zero);
}

void ScreenController::on_key_down(Key key) {
  if (key == Key::Home) ltime_save(app_);
  if (key == Key::Back) exit_question(app_);
}

void ScreenController::on_key_held(Key key) {
  if (key == Key::Shift && row_.shift_screen != nullptr && app_.rt.has_screen(row_.shift_screen)) {
    // The way back from the settings screen leads here, not to where the menu last was; and,
    // as from the menu's colour entry, the colour pages' switch starts on the first page.
    settings_return(app_).screen = app_.rt.screen();
    app_.state.color_switch_num = 0;
    app_.rt.goto_screen(row_.shift_screen);
  }
}

}  // namespace qv
