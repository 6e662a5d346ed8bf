#include "screens/catalogue.h"

#include "art/image_ids.h"
#include "clock/control_bar.h"
#include "clock/master_clock.h"
#include "core/app.h"
#include "core/startup.h"
#include "display/digit_shading.h"
#include "display/flip_digit.h"
#include "screens/analog_face.h"
#include "screens/controllers.h"
#include "screens/layout.h"
#include "screens/mode_bar.h"
#include "screens/screen_ids.h"
#include "stopwatch/builders.h"

namespace qv {

namespace {

using M = DigitMember;
namespace L = layout;

// Where to place a component whose image (any set of `probe`'s family: the digit sets share
// their geometry) should have its top-left at (left, top), whatever origin the art gives.
struct Anchor {
  double x, y;
};
Anchor anchor(Runtime& rt, ImageSetId probe, double left, double top, double xs, double ys) {
  const ImageSet* set = rt.images().get(probe);
  return {left + (set ? set->origin_x : 0) * xs, top + (set ? set->origin_y : 0) * ys};
}

void digit(App& app, M member, double left, double top) {
  const DigitMemberInfo& info = member_info(member);
  const Anchor at = anchor(app.rt, table_image(info.table, 0), left, top, info.xscale, info.yscale);
  app.rt.create<FlipDigit>(at.x, at.y, app, member);
}

// Tens and ones abut, so the pair reads as one card.
void pair(App& app, M tens, M ones, double left, double top) {
  digit(app, tens, left, top);
  digit(app, ones, left + L::kCardWidth * member_info(tens).xscale, top);
}

void badge(App& app, double left, double top) {
  const Anchor at = anchor(app.rt, art::kBadgeAm, left, top, 0.16, 0.16);
  app.rt.create<AmPmIndicator>(at.x, at.y, app);
}

// Every clock-type screen holds one MasterClock on the bar row, behind everything, whose
// tap area is the clock face above the bar. Created before the controller so that the
// colours it unpacks are in place when the controller sets the background.
void master_clock(App& app) {
  auto* mc = app.rt.create<MasterClock>(L::kClockX, L::kClockY, app);
  mc->depth = 100;
  mc->set_touch_area({-L::kClockX, -L::kClockY, kLogicalWidth, L::kFaceBottom});
}

void controller(App& app, ControllerKind kind) { app.rt.create<ScreenController>(0, 0, app, kind); }

void triple(App& app, M h10, M h1, M m10, M m1, M s10, M s1, double top) {
  pair(app, h10, h1, L::kTripleColumn[0], top);
  pair(app, m10, m1, L::kTripleColumn[1], top);
  pair(app, s10, s1, L::kTripleColumn[2], top);
}

void build_main(App& app) {
  app.rt.create<AppStartup>(0, 0, app);
  master_clock(app);
  controller(app, ControllerKind::Clock);
  pair(app, M::LargeHourTens, M::LargeHourOnes, L::kMainLeft, L::kMainTop);
  pair(app, M::LargeMinuteTens, M::LargeMinuteOnes, L::kMainLeft + 2 * L::kCardWidth + L::kMainGap, L::kMainTop);
  badge(app, L::kMainBadgeLeft, L::kMainBadgeTop);
}

void build_seconds(App& app) {
  master_clock(app);
  controller(app, ControllerKind::Seconds);
  triple(app, M::ClockHourTens, M::ClockHourOnes, M::ClockMinuteTens, M::ClockMinuteOnes, M::ClockSecondsTens,
         M::ClockSecondsOnes, L::kSecTop);
  badge(app, L::kSecBadgeLeft, L::kSecBadgeTop);
}

void build_date(App& app) {
  master_clock(app);
  controller(app, ControllerKind::Date);
  pair(app, M::MonthTens, M::MonthOnes, L::kTripleColumn[0], L::kDateTop);
  pair(app, M::DayTens, M::DayOnes, L::kTripleColumn[1], L::kDateTop);
  digit(app, M::Weekday, L::kTripleColumn[2], L::kDateTop);
  const double minutes_left = L::kDateTimeLeft + L::kPair08 + L::kTripleGap;
  pair(app, M::ClockHourTens, M::ClockHourOnes, L::kDateTimeLeft, L::kDateTimeTop);
  pair(app, M::ClockMinuteTens, M::ClockMinuteOnes, minutes_left, L::kDateTimeTop);
  badge(app, L::kDateBadgeLeft, L::kDateBadgeTop);
}

void build_stopwatch(App& app) {
  master_clock(app);
  controller(app, ControllerKind::Stopwatch);
  triple(app, M::StopwatchHourTens, M::StopwatchHourOnes, M::StopwatchMinuteTens, M::StopwatchMinuteOnes,
         M::StopwatchSecondsTens, M::StopwatchSecondsOnes, L::kCountTop);
  build_stopwatch_controls(app);
}

void build_timer(App& app) {
  master_clock(app);
  controller(app, ControllerKind::Timer);
  triple(app, M::TimerHourTens, M::TimerHourOnes, M::TimerMinuteTens, M::TimerMinuteOnes, M::TimerSecondsTens,
         M::TimerSecondsOnes, L::kCountTop);
  // The timer controls' host (TimerPanel) goes at (kPanelX, kPanelY) when it lands.
}

// The lap list shows the clock screens' mode bar on its own terms (without the rest of the
// control bar).
void build_lap(App& app) {
  const kit::GroupMember* bar = control_bar(app).find(kModeBarMember);
  build_room_lap(app, bar ? *bar : kit::GroupMember{});
}

void build_analog(App& app) {
  master_clock(app);
  app.rt.create<AnalogFace>(L::kDialX, L::kDialY, app);
}

}  // namespace

void register_screens(App& app) {
  digit_shader(app.rt.canvas());
  register_mode_bar(app);
  const struct {
    const char* id;
    void (*build)(App&);
  } screens[] = {
      {screen::kMainRoom, build_main},        {screen::kRoomSec, build_seconds},
      {screen::kRoomMonyoil, build_date},     {screen::kRoomStopw, build_stopwatch},
      {screen::kRoomTimer, build_timer},      {screen::kRoomAnalog, build_analog},
      {screen::kRoomLap, build_lap},
  };
  for (const auto& s : screens) {
    app.rt.register_screen(s.id, [&app, build = s.build](Runtime&) { build(app); });
  }
}

}  // namespace qv
