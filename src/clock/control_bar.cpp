#include "clock/control_bar.h"

#include <cmath>

#include "core/app.h"

namespace qv {

namespace {

void place_banner(App& app) {
  AppState& st = app.state;
  BannerService& banner = *app.svc.banner;
  banner.remove();
  // round(2u) for u uniform in [0, 1): 0, 1, 2 with chances 1/4, 1/2, 1/4.
  st.ad_control = std::round(2 * app.svc.system->random_unit());
  const OsType os = app.svc.system->os_type();
  if ((near(st.ad_control, 1) || near(st.ad_control, 2)) && (os == OsType::Android || os == OsType::Ios)) {
    st.bannerId = app.config.banner_unit_id;
    banner.init(st.bannerId);
    banner.add(st.bannerId, 1);
    banner.move((banner.display_width() - banner.width()) * 0.5, banner.display_height() - banner.height());
  }
}

void idle_count(App& app, double& intertime) {
  AppState& st = app.state;
  if (truthy(st.a)) return;
  intertime += 1;
  if (intertime > idle_hide_limit(app.fps()) - kEpsilon) {
    st.button_react = 0;
    st.a = 1;
    intertime = 0;
  }
}

}  // namespace

void control_bar_step(App& app, double& intertime, double x, double y) {
  AppState& st = app.state;
  const std::vector<BarMember>& members = app.bar_members;
  // With nothing registered there is nothing to show, and no banner is rolled for it.
  const bool have_members = !members.empty();
  auto none_exist = [&] {
    for (const BarMember& m : members) if (m.count(app.rt) != 0) return false;
    return true;
  };
  auto all_exist = [&] {
    for (const BarMember& m : members) if (m.count(app.rt) != m.full_count) return false;
    return true;
  };

  if (have_members && near(st.button_react, 1) && none_exist()) {
    for (const BarMember& m : members) m.create(app, x, y);
    place_banner(app);
  }
  idle_count(app, intertime);
  if (have_members && near(st.button_react, 0) && all_exist()) {
    for (const BarMember& m : members) m.remove(app.rt);
    app.svc.banner->remove();
  }
  idle_count(app, intertime);
}

void tap_toggle(App& app) {
  AppState& st = app.state;
  auto flip = [](double v) { return near(v, 0) ? 1.0 : 0.0; };
  st.button_react = flip(st.button_react);
  const double a_before = st.a;
  st.a = flip(st.a);
  st.stop_react = a_before;
  st.timer_react = a_before;
  st.stop_a = flip(st.stop_a);
  st.timer_a = flip(st.timer_a);
}

}  // namespace qv
