/*
 * Opens the clock screens in turn and checks what each one sets up: its components and their
 * layout, the fields of app.state, the canvas background and draw list, and the service calls
 * logged by the platform. The app state and the log carry over from screen to screen, so the loops
 * set the fields they check before open() and compare log counts with an earlier reading. Where
 * the mode bar would draw over or alter the result, hide_bar() takes it down first. The angles of
 * the analog hands are also tested by themselves, without a runtime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/suspension.h"
#include "display/flip_digit.h"
#include "screens/analog_face.h"
#include "screens/controllers.h"
#include "screens/screens_fixture.h"

namespace qv {
namespace {

namespace screen_id = screen;

struct ScreensTest : testing::ScreensFixture {
  // The box a component covers in logical pixels. The origin is scaled along with the image: an
  // origin of 50 at scale 0.5 puts the left edge 25 pixels left of x.
  Rect bounds_of(const Component& c) const {
    const ImageSet* set = images.get(c.image);
    if (set == nullptr) return {};
    return {c.x - set->origin_x * c.xscale, c.y - set->origin_y * c.yscale, set->width * c.xscale,
            set->height * c.yscale};
  }
  int power_saving_offs() const {
    int n = 0;
    // The kind is tested first because at() throws when a call has no such key. The log keeps
    // growing, so callers compare with an earlier count.
    for (const ServiceCall& c : platform.log.peek()) n += c.kind == "screen_power_saving" && c.number.at("enabled") == 0;
    return n;
  }
};

TEST_F(ScreensTest, EveryScreenIsRegistered) {
  // Several of these ids, such as kRoomLap, are not opened by the tests below, so this is their
  // one check here.
  for (const char* id : {screen_id::kMainRoom, screen_id::kRoomSec, screen_id::kRoomMonyoil, screen_id::kRoomStopw,
                         screen_id::kRoomTimer, screen_id::kRoomAnalog, screen_id::kRoomLap, screen_id::kTimeRoom,
                         screen_id::kTimeVibrateRoom, screen_id::kColorRoom, screen_id::kVibrateRoom,
                         screen_id::kBeepRoom, screen_id::kFlipColorRoom}) {
    EXPECT_TRUE(rt.has_screen(id)) << id;
  }
}

TEST_F(ScreensTest, ClockScreensLayTheirDigitsOutClearOfTheBar) {
  struct Row {
    const char* id;
    std::vector<std::string> roles;
    bool badge;
  } rows[] = {
      {screen_id::kMainRoom, {"large hour tens", "large hour ones", "large minute tens", "large minute ones"}, true},
      {screen_id::kRoomSec,
       {"clock hour tens", "clock hour ones", "clock minute tens", "clock minute ones", "clock seconds tens",
        "clock seconds ones"},
       true},
      {screen_id::kRoomMonyoil,
       {"month tens", "month ones", "day tens", "day ones", "weekday", "clock hour tens", "clock hour ones",
        "clock minute tens", "clock minute ones"},
       true},
      {screen_id::kRoomStopw,
       {"stopwatch hour tens", "stopwatch hour ones", "stopwatch minute tens", "stopwatch minute ones",
        "stopwatch seconds tens", "stopwatch seconds ones"},
       false},
      {screen_id::kRoomTimer,
       {"timer hour tens", "timer hour ones", "timer minute tens", "timer minute ones", "timer seconds tens",
        "timer seconds ones"},
       false},
      {screen_id::kRoomAnalog, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    // Both fields start at the opposite of the value expected after open(), so a value left by the
    // previous row cannot pass for one set by this screen.
    app.state.button_react = 0;
    app.state.a = 1;
    const int offs = power_saving_offs();
    open(row.id);
    EXPECT_EQ(app.state.button_react, 1);
    EXPECT_EQ(app.state.a, 0);
    // The controller at creation, the menu button of the bar in the first update.
    EXPECT_EQ(power_saving_offs(), offs + 2);

    ASSERT_EQ(rt.count<MasterClock>(), 1);
    const MasterClock* mc = rt.first<MasterClock>();
    EXPECT_EQ(mc->x, layout::kClockX);
    EXPECT_EQ(mc->y, layout::kClockY);
    EXPECT_EQ(mc->depth, 100);
    EXPECT_EQ(mc->touch_area(), (Rect{0, 0, kLogicalWidth, kLogicalHeight}));
    // A clock screen has either a controller or the analog face, and never both.
    EXPECT_EQ(rt.count<ScreenController>() + rt.count<AnalogFace>(), 1);

    std::vector<std::string> roles;
    std::vector<Rect> boxes;
    Rect all;
    for (const FlipDigit* d : rt.all<FlipDigit>()) {
      roles.push_back(d->role());
      boxes.push_back(bounds_of(*d));
      all = united(all, boxes.back());
      EXPECT_EQ(d->depth, 0);
    }
    // Compares the order as well as the names, so a row must list its roles in the order the
    // runtime returns the digits.
    EXPECT_EQ(roles, row.roles);
    EXPECT_EQ(rt.count<AmPmIndicator>(), row.badge ? 1 : 0);
    if (const AmPmIndicator* b = rt.first<AmPmIndicator>()) boxes.push_back(bounds_of(*b));
    // The analog screen has no digits, so the face itself becomes the area whose centre is checked
    // below.
    if (const AnalogFace* f = rt.first<AnalogFace>()) boxes.push_back(bounds_of(*f)), all = boxes.back();
    for (size_t i = 0; i < boxes.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_GE(boxes[i].left, 40);
      EXPECT_LE(boxes[i].right(), kLogicalWidth - 40);
      EXPECT_GE(boxes[i].top, 0);
      EXPECT_LE(boxes[i].bottom(), layout::kFaceBottom);
      // Looking only at earlier boxes tests each pair once: the date screen's nine cards and its
      // badge make 45 pairs.
      for (size_t j = 0; j < i; ++j) EXPECT_TRUE(intersected(boxes[i], boxes[j]).empty()) << j;
    }
    // The badge is left out of this area, so it is the digits alone that must be centred, to
    // within a pixel.
    EXPECT_NEAR(all.left + all.w / 2, kLogicalWidth / 2.0, 1);
  }
  EXPECT_EQ(app.state.stop_react, 1);
  EXPECT_EQ(app.state.timer_react, 1);
}

TEST_F(ScreensTest, TheMainClockHostsStartUpFirst) {
  open(screen_id::kMainRoom);
  // The fixture has already marked the app as started, yet the component must still be there,
  // ahead of the rest.
  EXPECT_STREQ(rt.components().front()->type_name(), "AppStartup");
}

TEST_F(ScreensTest, BackgroundFollowsTheColourAtCreationOrEveryDraw) {
  struct Row {
    const char* id;
    bool every_draw;
  } rows[] = {{screen_id::kMainRoom, false}, {screen_id::kRoomSec, false}, {screen_id::kRoomMonyoil, false},
              {screen_id::kRoomStopw, true},  {screen_id::kRoomTimer, true}, {screen_id::kRoomAnalog, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    app.state.color_a = app.state.test_bgc_color = 0x123456;  // the clock copies the applied colour
    open(row.id);
    EXPECT_EQ(canvas.background(), 0x123456u);
    // The menu button of the bar sets it in every draw too; without the bar only the
    // screen's own rule holds.
    hide_bar();
    // The colour changes after the screen is built: a screen that sets it only at creation stays
    // at 0x123456, one that sets it in every draw moves to 0x654321.
    app.state.color_a = 0x654321;
    frames(1);
    EXPECT_EQ(canvas.background(), row.every_draw ? 0x654321u : 0x123456u);
  }
}

TEST_F(ScreensTest, SecondsAndDateControllersResetTheHourFormatOnZero) {
  struct Row {
    const char* id;
    bool resets;
  } rows[] = {{screen_id::kMainRoom, false}, {screen_id::kRoomSec, true},   {screen_id::kRoomMonyoil, true},
              {screen_id::kRoomStopw, false}, {screen_id::kRoomTimer, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    // A 12-hour offset with a counter of 0 is the state that the stopwatch, timer and analog
    // buttons leave behind. The seconds and date screens must clear it, the others keep the
    // offset.
    app.state.count_hour24 = 0;
    app.state.number_hour24 = -12;
    app.state.ampm = 1;
    open(row.id);
    frames(1);
    EXPECT_EQ(app.state.number_hour24, row.resets ? 0 : -12);
    if (row.resets) {
      EXPECT_EQ(app.state.ampm, 0);
    }
  }
}

TEST_F(ScreensTest, StopwatchShowsTheLapCountInBlackOnceThereAreLaps) {
  open(screen_id::kRoomStopw);
  auto texts = [this] {
    std::vector<DrawCommand> out;
    for (const DrawCommand& c : canvas.display_list())
      if (c.kind == DrawCommand::Kind::Text) out.push_back(c);
    return out;
  };
  frames(1);
  EXPECT_TRUE(texts().empty());
  for (double laps : {1.0, 7.0, 100.0}) {
    SCOPED_TRACE(laps);
    // Red and left-aligned on purpose: black and centred text can then come only from the screen's
    // own draw.
    canvas.set_text_color({255, 0, 0, 255});
    canvas.set_text_align(TextAlign::Left);
    app.state.stop_lap = laps;
    frames(1);
    const std::vector<DrawCommand> t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, number_text(laps) + "/100");
    EXPECT_EQ(t[0].x, 1200);
    EXPECT_EQ(t[0].y, 100);
    EXPECT_EQ(t[0].color, (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(t[0].align, TextAlign::Center);
    EXPECT_EQ(canvas.text_align(), TextAlign::Center);  // left for whoever draws text next
  }
  // Whole numbers print without decimals, others with two.
  EXPECT_EQ(number_text(7), "7");
  EXPECT_EQ(number_text(2.5), "2.50");
}

TEST_F(ScreensTest, ShiftOnTheMainClockOpensTheColourScreen) {
  open(screen_id::kRoomSec);
  rt.queue_key(Key::Shift, true);
  frames(1);
  EXPECT_EQ(rt.screen(), screen_id::kRoomSec);  // only the main clock listens
  // Shift is released before the main clock opens, so the next press is a new one and not a key
  // still held.
  rt.queue_key(Key::Shift, false);
  open(screen_id::kMainRoom);
  rt.queue_key(Key::Shift, true);
  frames(1);
  EXPECT_EQ(rt.screen(), screen_id::kColorRoom);
}

TEST_F(ScreensTest, HomeSavesTheSuspensionRecordAndBackAsksToQuit) {
  for (const char* id : {screen_id::kMainRoom, screen_id::kRoomStopw, screen_id::kRoomAnalog}) {
    SCOPED_TRACE(id);
    open(id);
    // The previous pass has written this file too; without erasing it the check would pass on the
    // old copy.
    platform.memory_files.files().erase("luxtime.ini");
    rt.queue_key(Key::Home, true);
    rt.queue_key(Key::Home, false);
    frames(1);
    EXPECT_TRUE(platform.memory_files.exists("luxtime.ini"));
    const int asked = platform.log.count("question");
    // The answer must be in place before Back is handled. It declines the question, so the app
    // must keep running.
    platform.system.answers = {false};
    rt.queue_key(Key::Back, true);
    rt.queue_key(Key::Back, false);
    frames(1);
    EXPECT_EQ(platform.log.count("question"), asked + 1);
    EXPECT_FALSE(platform.system.ended);
  }
}

// Turns a rotation, which counts anticlockwise, into clockwise degrees from 0 up to but not
// including 360. fmod keeps the sign of its argument, hence the added 360 and the second fmod: 90
// gives -90, then 270, and -465 gives 465, then 105.
double clockwise(double rotation) { return std::fmod(std::fmod(-rotation, 360) + 360, 360); }

TEST(AnalogFace, HandsTurnClockwiseFromTwelve) {
  // The hour hand moves with the minutes, 15.5 hours at 30 degrees being 465, but the seconds move
  // neither it nor the minute hand, which stays at 180.
  const HandAngles a = hand_angles(15, 30, 45);
  EXPECT_DOUBLE_EQ(clockwise(a.hour), 105);
  EXPECT_DOUBLE_EQ(clockwise(a.minute), 180);
  EXPECT_DOUBLE_EQ(clockwise(a.second), 270);
  EXPECT_DOUBLE_EQ(a.hour, -465);  // the hour of the day, not of the dial
}

TEST_F(ScreensTest, AnalogFaceDrawsDialHandsCapThenItsThemedImage) {
  set_clock(15, 30, 45);
  open(screen_id::kRoomAnalog);
  hide_bar();
  frames(2);
  const std::vector<DrawCommand>& list = canvas.display_list();
  std::vector<ImageSetId> order;
  // The commands are listed in drawing order, so this also fixes what lies on top: the hands over
  // the dial, the cap over the hands and the themed image last.
  for (const DrawCommand& c : list) order.push_back(id_of(c));
  EXPECT_EQ(order, (std::vector<ImageSetId>{art::kDial, art::kHourHand, art::kMinuteHand, art::kSecondHand,
                                            art::kCentreCap, art::kAnalogThemed}));
  EXPECT_DOUBLE_EQ(clockwise(list[1].rotation), 105);
  EXPECT_DOUBLE_EQ(clockwise(list[2].rotation), 180);
  EXPECT_DOUBLE_EQ(clockwise(list[3].rotation), 270);
  EXPECT_EQ(list[4].frame, 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i].shader, nullptr);
  EXPECT_EQ(list[5].shader, digit_shader(canvas));
  EXPECT_EQ(list[5].x, layout::kDialX);

  // The themed image takes a new applied colour at the next draw; the hands follow the
  // wall clock, not the counted one.
  app.state.test_red2 = 255;
  // One minute in microseconds, which moves the minute hand by 6 degrees, from 180 to 186.
  platform.calendar.advance_us(60'000'000);
  frames(1);
  // The colour channel of 255 reaches the shader scaled to 1.0.
  EXPECT_FLOAT_EQ(canvas.display_list()[5].shader_params[8], 1.0f);
  EXPECT_DOUBLE_EQ(clockwise(canvas.display_list()[2].rotation), 186);
}

TEST_F(ScreensTest, AnalogHandsAloneDrawNoDialOrThemedImage) {
  show([this](Runtime& r) { r.create<AnalogHands>(640, 300, app); });
  app.state.button_react = 0;
  frames(1);
  // Three hands and the cap.
  EXPECT_EQ(canvas.display_list().size(), 4u);
  EXPECT_TRUE(commands_of(art::kDial).empty());
  EXPECT_TRUE(commands_of(art::kAnalogThemed).empty());
  // button_react was cleared above, so building the component again has to bring it back to 1.
  show([this](Runtime& r) { r.create<AnalogHands>(640, 300, app); });
  EXPECT_EQ(app.state.button_react, 1);
}

}  // namespace
}  // namespace qv
