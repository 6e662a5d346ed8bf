// The catalogue's screens on the test app, with taps on the mode bar.
#pragma once
#include <string>

#include "clock/control_bar.h"
#include "clock/master_clock.h"
#include "core/startup.h"
#include "support/clock_fixture.h"
#include "screens/catalogue.h"
#include "display/layout.h"
#include "screens/mode_bar.h"
#include "core/screen_ids.h"

namespace qv::testing {

struct ScreensFixture : ClockFixture {
  // Start-up runs here, once, so that opening main_room in a test does not reset the
  // fields the test has just set.
  void SetUp() override {
    run_startup(app);
    app.started = true;
    set_clock(15, 30, 20);
    register_screens(app);
  }

  void open(const char* id) {
    rt.goto_screen(id);
    frames(1);
  }

  // Takes down the bar that opening a clock screen shows, and keeps it down, so a test can
  // build the buttons itself.
  void hide_bar() {
    for (const kit::GroupMember& m : control_bar(app).members()) m.remove(rt);
    app.state.button_react = 0;
    app.state.a = 1;
  }

  const kit::GroupMember& mode_bar() {
    const kit::GroupMember* bar = control_bar(app).find(kModeBarMember);
    if (bar == nullptr) ADD_FAILURE() << "no mode bar member";
    return bar ? *bar : control_bar(app).members().at(0);
  }

  // Taps (press and release) a mode button, creating the bar at the screen's clock as the
  // control bar does when it is not up yet.
  void tap(const std::string& role) {
    ModeButton* b = find<ModeButton>(role);
    if (b == nullptr) {
      const MasterClock* mc = rt.first<MasterClock>();
      mode_bar().create(rt, mc ? mc->x : layout::kClockX, mc ? mc->y : layout::kClockY);
      frames(1);  // as in the app, the screen draws once with the bar up before a tap
      b = find<ModeButton>(role);
    }
    ASSERT_NE(b, nullptr) << role;
    rt.queue_pointer({PointerEvent::Kind::Press, b->x, b->y});
    rt.queue_pointer({PointerEvent::Kind::Release, b->x, b->y});
    frames(1);
  }
};

}  // namespace qv::testing
