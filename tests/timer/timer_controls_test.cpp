// The timer screen through the headless host: the row and its idle timeout, the set-up
// knobs (dragging, clamping, arrow keys), the taps and their states, and the preset files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <utility>

#include "clock/master_clock.h"
#include "art/art.h"
#include "screens/settings_frame.h"
#include "timer/timer_fixture.h"

namespace qv {
namespace {

constexpr const char* kFiles[] = {"timer_save_hh.ini", "timer_save_mm.ini", "timer_save_ss.ini"};

struct TimerScreen : testing::TimerFixture {
  void SetUp() override { open_timer(); }
  // The screen anew with its images, for controls whose touch area is their image's.
  void with_art() {
    HostOptions o = options();
    o.load_art = [](ImageLibrary& images, double scale) { art::build_all(images, scale); };
    restart(std::move(o));
    open_timer();
  }
};

TEST_F(TimerScreen, FirstStartShowsTenMinutesAndTheFirstStartWritesTheKnobPositions) {
  frames(3);  // the knobs publish in their draw; the digits follow a frame later
  EXPECT_EQ(shown(), 600);
  EXPECT_EQ(the<MinuteSlider>()->x - 463, 58);
  EXPECT_EQ(the<HourSlider>()->x, 55);
  EXPECT_EQ(the<SecondSlider>()->x, 884);
  for (const char* f : kFiles) EXPECT_FALSE(file(f).has_value()) << f << ": nothing is written before a start";

  tap_on<TimerStartButton>();
  EXPECT_EQ(stored("timer_save_hh.ini", "global.hh_timer_save"), 55);
  EXPECT_EQ(stored("timer_save_mm.ini", "global.mm_timer_save"), 521);
  EXPECT_EQ(stored("timer_save_ss.ini", "global.ss_timer_save"), 884);
  EXPECT_EQ(setup_count(), 0) << "the start takes the set-up away";
  frames(120);
  EXPECT_EQ(shown(), 598);
}

TEST_F(TimerScreen, TheRowStandsBetweenTheDigitsAndTheModeBarAndTimesOutWhileTheKnobsStay) {
  const TimerPanel* panel = the<TimerPanel>();
  ASSERT_NE(panel, nullptr);
  struct Row {
    Component* c;
    double dx;
  } rows[] = {{the<TimerResetButton>(), 19}, {the<TimerStartButton>(), 439}, {the<TimerStopButton>(), 859}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.c->type_name());
    EXPECT_EQ(r.c->x, panel->x + r.dx);
    EXPECT_EQ(r.c->y, panel->y + 518);
    const Rect a = r.c->touch_area();
    EXPECT_GT(a.top, 448);
    EXPECT_LT(a.bottom(), 578);
  }
  // The knobs stand above the digits and are large enough for a thumb.
  for (TimerSlider* k : rt().all<TimerSlider>()) {
    SCOPED_TRACE(k->type_name());
    EXPECT_GE(k->touch_area().w, 48);
    EXPECT_GE(k->touch_area().h, 48);
    EXPECT_LE(k->touch_area().bottom(), 176);
  }

  // Armed (as the control bar's tap does), the row hides after 10 seconds.
  st().timer_a = 0;
  frames(10 * 60 - 1);
  EXPECT_EQ(row_count(), 3);
  frames(2);
  EXPECT_EQ(row_count(), 0) << "10 seconds after the timeout was armed";
  EXPECT_EQ(setup_count(), 6) << "the knobs are not part of the row";
}

TEST_F(TimerScreen, DraggingPastEitherEndStopsAtZeroOrTheLargestValue) {
  struct Row {
    TimerUnit unit;
    double seconds_at_end;
  } rows[] = {{TimerUnit::Hours, 23 * 3600}, {TimerUnit::Minutes, 59 * 60}, {TimerUnit::Seconds, 59}};
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.unit));
    TimerSlider* knob = nullptr;
    for (TimerSlider* k : rt().all<TimerSlider>()) if (&k->geometry() == &knob_geometry(r.unit)) knob = k;
    ASSERT_NE(knob, nullptr);
    const KnobGeometry& g = knob->geometry();
    drag(knob, g.track_x + g.travel + 300);
    EXPECT_EQ(knob->x, g.track_x + g.travel);
    EXPECT_EQ(st().*g.plus, r.seconds_at_end);
    EXPECT_EQ(st().*g.save, g.track_x + g.travel);
    drag(knob, g.track_x - 300);
    EXPECT_EQ(knob->x, g.track_x);
    EXPECT_EQ(st().*g.plus, 0);
  }
}

TEST_F(TimerScreen, ADragFollowsTheFingerShowsItsValueAndEndsWhereverTheFingerLifts) {
  MinuteSlider* minutes = the<MinuteSlider>();
  const double button_react = st().button_react;
  press(minutes->x, 135);
  frames(1);
  EXPECT_TRUE(minutes->grabbed());
  move(643, 300);  // down over the digits: the knob keeps to its track
  frames(1);
  EXPECT_EQ(minutes->x, 643);
  EXPECT_EQ(minutes->y, 135);
  EXPECT_EQ(minutes->image_index, 1) << "the held knob";
  frames(2);
  EXPECT_EQ(shown(), 30 * 60);
  release(643, 300);
  frames(1);
  EXPECT_FALSE(minutes->grabbed());
  EXPECT_EQ(st().button_react, button_react) << "ending a drag is not a tap on the clock face";

  // A drag that runs on over the next knob leaves that one where it is.
  HourSlider* hours = the<HourSlider>();
  drag(minutes, 463);
  drag(hours, 470);
  EXPECT_EQ(hours->x, 400);
  EXPECT_EQ(minutes->x, 463);
  EXPECT_FALSE(minutes->grabbed());
  EXPECT_EQ(st().timer_plus_mm, 0);
}

TEST_F(TimerScreen, ArrowKeysMoveAKnobFourUnitsAPressOnlyOnceItHasBeenTouched) {
  SecondSlider* seconds = the<SecondSlider>();
  key(Key::Right);
  frames(1);
  EXPECT_EQ(seconds->x, 884) << "not touched yet";

  // A tap whose press and release fall in one frame still counts as a touch.
  press(seconds->x, 135);
  release(seconds->x, 135);
  frames(1);
  ASSERT_TRUE(seconds->keyboard_selected());
  EXPECT_FALSE(seconds->grabbed());
  for (int i = 0; i < 3; ++i) {
    key(Key::Right);
    frames(1);
  }
  EXPECT_EQ(seconds->x, 884 + 12);
  key(Key::Left);
  frames(1);
  EXPECT_EQ(seconds->x, 884 + 8);
  // A held key is one press, however long it is held.
  rt().queue_key(Key::Right, true);
  frames(30);
  rt().queue_key(Key::Right, false);
  frames(1);
  EXPECT_EQ(seconds->x, 884 + 12);
  // Keys never push a knob off its track.
  for (int i = 0; i < 5; ++i) {
    key(Key::Left);
    frames(1);
  }
  EXPECT_EQ(seconds->x, 884);
  EXPECT_EQ(the<MinuteSlider>()->x, 521) << "an untouched knob stays";
}

TEST_F(TimerScreen, StartingAtZeroRingsAtOnceAndAStopThenAStartRingsAtOnce) {
  st().sound_timer_button = 1;
  set_time(0, 0, 0);
  frames(2);
  take_alarms();
  tap_on<TimerStartButton>();
  EXPECT_EQ(take_alarms().sounds, 1) << "in the frame of the tap";
  EXPECT_EQ(timer_run(st()), TimerRun::Ended);
  frames(120);
  EXPECT_EQ(take_alarms().sounds, 0);
  EXPECT_EQ(shown(), 0);
  // Ended by the alarm, a start without a reset finds nothing left and rings again.
  tap_on<TimerStartButton>();
  EXPECT_EQ(take_alarms().sounds, 1);
  EXPECT_EQ(timer_run(st()), TimerRun::Ended);

  // From a running countdown: the stop loses the time left, and the next start rings.
  tap_on<TimerResetButton>();
  set_time(0, 5, 0);
  tap_on<TimerStartButton>();
  frames(90);
  tap_on<TimerStopButton>();
  frames(2);
  EXPECT_EQ(timer_run(st()), TimerRun::Ended);
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(setup_count(), 0) << "the sliders do not come back on a stop";
  EXPECT_EQ(take_alarms().sounds, 0) << "a stop gives no alarm";
  tap_on<TimerStartButton>();
  EXPECT_EQ(take_alarms().sounds, 1);
  EXPECT_EQ(timer_run(st()), TimerRun::Ended);
}

TEST_F(TimerScreen, AResetBringsTheKnobsBackAtThePresetAndAStartWhileCountingSavesAgain) {
  set_time(1, 2, 3);
  tap_on<TimerStartButton>();
  frames(60);
  tap_on<TimerStopButton>();
  tap_on<TimerResetButton>();
  EXPECT_EQ(timer_run(st()), TimerRun::Setting);
  EXPECT_EQ(setup_count(), 6);
  EXPECT_EQ(the<HourSlider>()->x, knob_position(knob_geometry(TimerUnit::Hours), 1));
  frames(3);
  EXPECT_EQ(shown(), 3723);

  // Reset while setting changes nothing but the image number.
  tap_on<TimerResetButton>();
  EXPECT_EQ(setup_count(), 6);

  tap_on<TimerStartButton>();
  frames(30);
  host->platform().files->write_atomic("timer_save_mm.ini", "[time]\nglobal.mm_timer_save=600\n");
  tap_on<TimerStartButton>();
  EXPECT_EQ(timer_run(st()), TimerRun::Counting);
  EXPECT_EQ(stored("timer_save_mm.ini", "global.mm_timer_save"), knob_position(knob_geometry(TimerUnit::Minutes), 2));
}

TEST_F(TimerScreen, AResetWhileCountingLeavesTheHundredthsSoTheNextFirstSecondIsShort) {
  tap_on<TimerStartButton>();
  frames(30);
  tap_on<TimerResetButton>();
  const double hundredths = st().timer_s;
  EXPECT_GT(hundredths, 50) << "not cleared by the reset";
  frames(3);
  EXPECT_EQ(shown(), 600);
  EXPECT_EQ(st().timer_s, hundredths) << "kept while setting";
  tap_on<TimerStartButton>();
  frames(static_cast<int>((100 - hundredths) * 60 / 100) + 2);
  EXPECT_EQ(shown(), 599) << "the first second after the start is short";
}

TEST_F(TimerScreen, TappedControlsComeBackInPlaceWithTheirImageNumbersAndPopIn) {
  const uint64_t old_start = the<TimerStartButton>()->serial();
  tap_on<TimerStartButton>();
  EXPECT_NE(the<TimerStartButton>()->serial(), old_start);
  EXPECT_EQ(the<TimerStartButton>()->image_index, 0);
  EXPECT_EQ(st().timer_B, 1);
  tap_on<TimerResetButton>();
  EXPECT_EQ(the<TimerResetButton>()->image_index, 2);
  tap_on<TimerStopButton>();
  EXPECT_EQ(the<TimerStopButton>()->image_index, 1);
  // The set-up came back with the reset, and the start control's creation brings none twice.
  EXPECT_EQ(setup_count(), 6);

  press(cx(*the<TimerStopButton>()), cy(*the<TimerStopButton>()));
  release(cx(*the<TimerStopButton>()), cy(*the<TimerStopButton>()));
  frames(1);
  EXPECT_NEAR(the<TimerStopButton>()->xscale, 1.1, 1e-9);
  frames(3);
  EXPECT_NEAR(the<TimerStopButton>()->xscale, 1.0, 1e-9);
  EXPECT_EQ(row_count(), 3);
}

TEST_F(TimerScreen, TheVariantStartsWithoutWritingAndThenIsAnOrdinaryStart) {
  TimerStartButton* start = the<TimerStartButton>();
  const double x = start->x, y = start->y;
  rt().destroy(start);
  rt().create<TimerStartButtonVariant>(x, y, host->app());
  frames(1);
  set_time(0, 20, 0);
  tap_on<TimerStartButtonVariant>();
  EXPECT_EQ(timer_run(st()), TimerRun::Counting);
  EXPECT_EQ(setup_count(), 0);
  for (const char* f : kFiles) EXPECT_FALSE(file(f).has_value()) << f;
  EXPECT_EQ(rt().count<TimerStartButtonVariant>(), 0);
  ASSERT_EQ(rt().count<TimerStartButton>(), 1);
  EXPECT_STREQ(the<TimerStartButton>()->type_name(), "TimerStartButton");
  tap_on<TimerStartButton>();
  EXPECT_EQ(stored("timer_save_mm.ini", "global.mm_timer_save"), knob_position(knob_geometry(TimerUnit::Minutes), 20));
}

TEST_F(TimerScreen, OtherScreensKeepTheCountAndTheKnobsReturnOnlyWhileSetting) {
  set_time(0, 3, 0);
  tap_on<TimerStartButton>();
  rt().goto_screen(screen::kMainRoom);
  frames(61);
  open_timer();
  frames(2);
  EXPECT_EQ(setup_count(), 0);
  EXPECT_NEAR(shown(), 179, 1);
  tap_on<TimerResetButton>();
  rt().goto_screen(screen::kMainRoom);
  frames(5);
  open_timer();
  EXPECT_EQ(setup_count(), 6);
  EXPECT_EQ(the<MinuteSlider>()->x, knob_position(knob_geometry(TimerUnit::Minutes), 3));
}

TEST_F(TimerScreen, AFingerStillDownFromTheSettingsBackButtonNeitherMovesNorTakesAKnob) {
  with_art();
  set_time(0, 20, 30);
  frames(3);
  settings_return(host->app()).screen = screen::kRoomTimer;
  rt().goto_screen(screen::kTimeRoom);
  frames(1);
  // The back control acts on its press: the timer screen opens under a finger still down.
  const SettingsBackButton* back = the<SettingsBackButton>();
  ASSERT_NE(back, nullptr);
  press(cx(*back), cy(*back));
  frames(1);
  ASSERT_EQ(rt().screen(), screen::kRoomTimer);
  frames(2);
  // The same finger slides down onto the hour knob and along its track.
  move(55, 135);
  frames(1);
  move(300, 135);
  frames(1);
  release(300, 135);
  frames(3);
  EXPECT_EQ(the<HourSlider>()->x, 55);
  EXPECT_EQ(the<MinuteSlider>()->x, knob_position(knob_geometry(TimerUnit::Minutes), 20));
  EXPECT_EQ(the<SecondSlider>()->x, knob_position(knob_geometry(TimerUnit::Seconds), 30));
  EXPECT_EQ(shown(), 20 * 60 + 30);
  EXPECT_FALSE(the<HourSlider>()->keyboard_selected()) << "not touched on this screen";
}

TEST_F(TimerScreen, AFingerOnTheSettingsMenuDrawnOverAKnobLeavesTheKnobAlone) {
  with_art();
  press(1040, 620);  // the menu button of the control bar
  frames(1);
  release(1040, 620);
  frames(30);
  ASSERT_EQ(st().menu_creat, 1);
  // The menu's panel covers the minute knob; a drag that starts there is the menu's.
  press(521, 140);
  frames(1);
  move(700, 140);
  frames(2);
  release(700, 140);
  frames(3);
  EXPECT_EQ(the<MinuteSlider>()->x, 521);
  EXPECT_FALSE(the<MinuteSlider>()->keyboard_selected());
  EXPECT_EQ(shown(), 600);
}

TEST_F(TimerScreen, ATapOnATrackBesideItsKnobIsATapOnTheClockFace) {
  const double button_react = st().button_react;
  const KnobGeometry& g = knob_geometry(TimerUnit::Minutes);
  const double x = g.track_x + g.travel - 20;  // well clear of the knob at 10 minutes
  press(x, 135);
  frames(1);
  release(x, 135);
  frames(1);
  EXPECT_NE(st().button_react, button_react) << "the bar answers the tap";
  EXPECT_EQ(the<MinuteSlider>()->x, 521) << "and the knob stays";

  // A flick from the knob whose press, move and release fall in one frame is the knob's.
  press(521, 135);
  move(x, 135);
  release(x, 135);
  frames(1);
  EXPECT_NE(st().button_react, button_react) << "not a second tap on the face";
}

// Restarts need files that outlive the app.
struct TimerRestart : testing::TimerFixture {
  testing::ScratchDir dir{"restart"};
  void SetUp() override {
    restart(options(dir.str()));
    open_timer();
  }
  void restart_app() {
    host->finish();
    restart(options(dir.str()));
    open_timer();
    frames(3);
  }
};

TEST_F(TimerRestart, KnobsMovedWithoutAStartLastTheRunButARestartBringsBackTheLastStart) {
  set_time(2, 15, 30);
  tap_on<TimerStartButton>();
  tap_on<TimerResetButton>();
  set_time(0, 45, 0);
  rt().goto_screen(screen::kMainRoom);
  frames(5);
  open_timer();
  frames(3);
  EXPECT_EQ(shown(), 45 * 60) << "kept for the rest of the run";

  restart_app();
  EXPECT_EQ(shown(), 2 * 3600 + 15 * 60 + 30) << "the last started setting";
  EXPECT_EQ(the<HourSlider>()->x, knob_position(knob_geometry(TimerUnit::Hours), 2));
}

TEST_F(TimerRestart, AStoredPositionOutsideTheTravelIsClampedAndTheClampedOneIsWritten) {
  host->finish();
  for (auto [file, text] : {std::pair{"timer_save_hh.ini", "[time]\nglobal.hh_timer_save=99999\n"},
                            std::pair{"timer_save_mm.ini", "[time]\nglobal.mm_timer_save=-5\n"},
                            std::pair{"timer_save_ss.ini", "[time]\nglobal.ss_timer_save=banana\n"}}) {
    std::ofstream(dir.path() / file) << text;
  }
  restart(options(dir.str()));
  open_timer();
  frames(3);
  EXPECT_EQ(the<HourSlider>()->x, 400);
  EXPECT_EQ(the<MinuteSlider>()->x, 463);
  EXPECT_EQ(the<SecondSlider>()->x, 884);
  EXPECT_EQ(shown(), 23 * 3600);
  tap_on<TimerStartButton>();
  EXPECT_EQ(stored("timer_save_hh.ini", "global.hh_timer_save"), 400);
  EXPECT_EQ(stored("timer_save_mm.ini", "global.mm_timer_save"), 463);
  EXPECT_EQ(stored("timer_save_ss.ini", "global.ss_timer_save"), 884);
}

}  // namespace
}  // namespace qv
