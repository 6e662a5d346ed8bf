#include "core/startup.h"

#include "core/app.h"
#include "core/language.h"
#include "core/suspension.h"

namespace qv {

void run_startup(App& app) {
  AppState& st = app.state;
  st.reset_colours();
  app.svc.rewarded->init(app.config.rewarded_game_id);
  st.reset_others(app.now_second_of_year());
  // Without the font, text falls back to the canvas's own; nothing to report.
  if (const std::string font = app.svc.system->text_font(); !font.empty()) app.rt.canvas().set_font_file(font);
  st.clear_laps();
  load_exit_question(app);
  ltime_start(app);
  app.settings.load_all(st);
  if (app.after_startup_load) app.after_startup_load(app);
}

void AppStartup::on_create() {
  if (app_.started) return;
  run_startup(app_);
  app_.started = true;
}

}  // namespace qv
