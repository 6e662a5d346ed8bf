#include "screens/clock_screens.h"

#include "clock/master_clock.h"
#include "core/app.h"
#include "core/startup.h"
#include "display/digit_layout.h"
#include "display/layout.h"
#include "rewards/gold_items.h"
#include "screens/analog_face.h"

namespace qv {

namespace {

using M = DigitMember;
namespace L = layout;

// The MasterClock sits behind everything and its tap area is the whole screen: a tap that
// no control takes, the strip under the bar where a thumb rests included, toggles the bar.
// Every screen with the bar (so with the settings menu) carries the gold button too, which
// shows on the menu's gold card while the menu is open.
void master_clock(App& app) {
  auto* mc = app.rt.create<MasterClock>(L::kClockX, L::kClockY, app);
  mc->depth = 100;
  mc->set_touch_area({-L::kClockX, -L::kClockY, kLogicalWidth, kLogicalHeight});
  app.rt.create<GoldButton>(gold_layout::kGoldButtonX, gold_layout::kGoldButtonY, app);
}

void main_face(App& app) {
  place_pair(app, M::LargeHourTens, M::LargeHourOnes, L::kMainLeft, L::kMainTop);
  place_pair(app, M::LargeMinuteTens, M::LargeMinuteOnes, L::kMainLeft + 2 * L::kCardWidth + L::kMainGap,
             L::kMainTop);
  place_badge(app, L::kMainBadgeLeft, L::kMainBadgeTop);
}

}  // namespace

void clock_screen_frame(App& app, ControllerKind kind) {
  master_clock(app);
  app.rt.create<ScreenController>(0, 0, app, kind);
}

void build_main_screen(App& app) {
  app.rt.create<AppStartup>(0, 0, app);
  clock_screen<ControllerKind::Clock, main_face>(app);
}

void build_seconds_screen(App& app) {
  place_triple(app, M::ClockHourTens, M::ClockHourOnes, M::ClockMinuteTens, M::ClockMinuteOnes, M::ClockSecondsTens,
               M::ClockSecondsOnes, L::kSecTop);
  place_badge(app, L::kSecBadgeLeft, L::kSecBadgeTop);
}

void build_date_screen(App& app) {
  place_pair(app, M::MonthTens, M::MonthOnes, L::kTripleColumn[0], L::kDateTop);
  place_pair(app, M::DayTens, M::DayOnes, L::kTripleColumn[1], L::kDateTop);
  place_digit(app, M::Weekday, L::kTripleColumn[2], L::kDateTop);
  const double minutes_left = L::kDateTimeLeft + L::kPair08 + L::kTripleGap;
  place_pair(app, M::ClockHourTens, M::ClockHourOnes, L::kDateTimeLeft, L::kDateTimeTop);
  place_pair(app, M::ClockMinuteTens, M::ClockMinuteOnes, minutes_left, L::kDateTimeTop);
  place_badge(app, L::kDateBadgeLeft, L::kDateBadgeTop);
}

// The analog face does the controller's duties itself.
void build_analog_screen(App& app) {
  master_clock(app);
  app.rt.create<AnalogFace>(L::kDialX, L::kDialY, app);
}

}  // namespace qv
