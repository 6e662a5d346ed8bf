/*
 * Shows and hides the control bar and the colour picker from flags in the shared state record. A
 * tap on a clock face only flips the bar's flags; control_bar_step acts on them when the clock's
 * update next runs it. A banner may come with the bar and is removed when the bar goes.
 */
#include "clock/control_bar.h"

#include <cmath>

#include "core/app.h"

namespace qv {

namespace {

void place_banner(App& app) {
  AppState& st = app.state;
  BannerService& banner = *app.svc.banner;
  // Removed before the roll, so a roll of 0 leaves no banner, and neither does a system other than
  // Android or iOS.
  banner.remove();
  // round(2u) for u uniform in [0, 1): 0, 1, 2 with chances 1/4, 1/2, 1/4.
  st.ad_control = std::round(2 * app.svc.system->random_unit());
  const OsType os = app.svc.system->os_type();
  if ((near(st.ad_control, 1) || near(st.ad_control, 2)) && (os == OsType::Android || os == OsType::Ios)) {
    st.bannerId = app.config.banner_unit_id;
    banner.init(st.bannerId);
    banner.add(st.bannerId, 1);
    // Centred on the bottom edge: a banner 320 wide on a display 400 wide starts at x = 40.
    banner.move((banner.display_width() - banner.width()) * 0.5, banner.display_height() - banner.height());
  }
}

}  // namespace

kit::OnDemandGroup& control_bar(App& app) { return app.slot<ControlBarGroup>(); }

kit::OnDemandGroup& colour_picker(App& app) { return app.slot<ColourPickerGroup>(); }

void control_bar_step(App& app, double& intertime, double x, double y) {
  AppState& st = app.state;
  const kit::OnDemandGroup& bar = control_bar(app);
  const kit::Visibility vis{st.button_react, st.a};
  const double limit = idle_hide_limit(app.fps());
  // An empty bar is never shown, so no banner is rolled for it.
  if (bar.show_if(app.rt, near(st.button_react, 1), x, y)) place_banner(app);
  kit::idle_count(vis, intertime, 1, limit);
  if (bar.hide_if(app.rt, near(st.button_react, 0))) app.svc.banner->remove();
  kit::idle_count(vis, intertime, 1, limit);
}

void colour_picker_step(App& app) {
  const kit::OnDemandGroup& picker = colour_picker(app);
  const bool wanted = truthy(app.state.bgc_button_react);
  picker.show_if(app.rt, wanted, 250, 160);
  picker.hide_if(app.rt, !wanted);
}

void tap_toggle(App& app) {
  AppState& st = app.state;
  auto flip = [](double v) { return near(v, 0) ? 1.0 : 0.0; };
  st.button_react = flip(st.button_react);
  // Read before the flip, so stop_react and timer_react end opposite to the new a: from a = 1, a
  // becomes 0 and both become 1.
  const double a_before = st.a;
  st.a = flip(st.a);
  st.stop_react = a_before;
  st.timer_react = a_before;
  st.stop_a = flip(st.stop_a);
  st.timer_a = flip(st.timer_a);
}

}  // namespace qv
