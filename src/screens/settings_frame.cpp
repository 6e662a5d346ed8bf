#include "screens/settings_frame.h"

#include "art/image_ids.h"
#include "core/app.h"
#include "core/suspension.h"
#include "core/screen_ids.h"

namespace qv {

namespace L = settings_layout;

SettingsReturn& settings_return(App& app) { return app.slot<SettingsReturn>(); }

void leave_settings(App& app) {
  const std::string& back = settings_return(app).screen;
  app.rt.goto_screen(!back.empty() && app.rt.has_screen(back) ? back : screen::kMainRoom);
}

SettingsScreenFrame::SettingsScreenFrame(App& app, std::string title) : app_(app), title_(std::move(title)) {}

void SettingsScreenFrame::on_create() {
  app_.rt.canvas().set_background(L::kBackground);
  app_.svc.system->set_screen_power_saving(false);
}

void SettingsScreenFrame::on_draw(Canvas& canvas) {
  const double old_size = canvas.font_size();
  // The colour screens show the user's background: the title keeps to what reads on it.
  const Rgba bg = rgba_from_bgr24(canvas.background());
  const bool dark = 0.2126 * bg.r + 0.7152 * bg.g + 0.0722 * bg.b < 140;
  canvas.set_text_color(dark ? Rgba{242, 244, 247, 255} : Rgba{31, 35, 42, 255});
  canvas.set_text_align(TextAlign::Center);
  canvas.set_font_size(L::kTitleSize);
  canvas.draw_text(L::kTitleX, L::kTitleY, title_);
  canvas.set_font_size(old_size);
  // A hairline under the title row: the screen's contents start below it.
  canvas.fill_rect({0, L::kRuleY, static_cast<double>(kLogicalWidth), 1}, {31, 35, 42, 28});
}

// The back control leads back; the Back key asks to quit, as it does on every screen.
void SettingsScreenFrame::on_key_down(Key key) {
  if (key == Key::Back) exit_question(app_);
  if (key == Key::Home) ltime_save(app_);
}

SettingsBackButton::SettingsBackButton(App& app) : app_(app) {
  image = art::kBackButton;
  pointer_events = kPointerPress;
  depth = -10;
}

void SettingsBackButton::on_press() { leave_settings(app_); }

void build_settings_frame(App& app, const std::string& title) {
  app.rt.create<SettingsScreenFrame>(0, 0, app, title);
  app.rt.create<SettingsBackButton>(L::kBackX, L::kBackY, app);
}

}  // namespace qv
