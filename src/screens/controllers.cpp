#include "screens/controllers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "clock/time_format.h"
#include "core/app.h"
#include "core/suspension.h"
#include "screens/layout.h"
#include "screens/screen_ids.h"
#include "stopwatch/builders.h"
#include "stopwatch/lap_book.h"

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

ScreenController::ScreenController(App& app, ControllerKind kind) : app_(app), kind_(kind) {
  // In front of the digits, so the lap count is never covered.
  depth = -5;
}

std::string ScreenController::role() const {
  switch (kind_) {
    case ControllerKind::Clock: return "clock controller";
    case ControllerKind::Seconds: return "seconds controller";
    case ControllerKind::Date: return "date controller";
    case ControllerKind::Stopwatch: return "stopwatch controller";
    case ControllerKind::Timer: return "timer controller";
  }
  return {};
}

void ScreenController::on_create() {
  open_clock_screen(app_);
  if (kind_ == ControllerKind::Stopwatch) app_.state.stop_react = 1;
  if (kind_ == ControllerKind::Timer) app_.state.timer_react = 1;
}

void ScreenController::on_draw(Canvas& canvas) {
  AppState& st = app_.state;
  switch (kind_) {
    case ControllerKind::Clock: hour_format_pass(st, false); break;
    case ControllerKind::Seconds:
    case ControllerKind::Date: hour_format_pass(st, true); break;
    case ControllerKind::Stopwatch:
      set_background_from(canvas, st.color_a);
      canvas.set_text_color({0, 0, 0, 255});
      if (st.stop_lap >= 1 - kEpsilon) {
        // Alignment is shared drawing state and stays centred for whoever draws text next.
        canvas.set_text_align(TextAlign::Center);
        canvas.draw_text(layout::kLapCountX, layout::kLapCountY, lap_count_text(st.stop_lap));
        ensure_lap_list_button();
      }
      hour_format_pass(st, false);
      break;
    case ControllerKind::Timer:
      set_background_from(canvas, st.color_a);
      hour_format_pass(st, false);
      break;
  }
}

void ScreenController::ensure_lap_list_button() { qv::ensure_lap_list_button(app_); }

void ScreenController::on_key_down(Key key) {
  if (key == Key::Home) ltime_save(app_);
  if (key == Key::Back) exit_question(app_);
}

void ScreenController::on_key_held(Key key) {
  if (kind_ == ControllerKind::Clock && key == Key::Shift && app_.rt.has_screen(screen::kColorRoom)) {
    app_.rt.goto_screen(screen::kColorRoom);
  }
}

}  // namespace qv
