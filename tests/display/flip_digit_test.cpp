#include "display/flip_digit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art/image_ids.h"
#include "support/clock_fixture.h"

namespace qv {
namespace {

using M = DigitMember;

struct FlipDigitTest : testing::ClockFixture {
  std::vector<FlipDigit*> digits;
  // A screen holding just these members, side by side.
  void show_digits(std::vector<M> members) {
    digits.clear();
    show([this, members](Runtime& r) {
      double x = 0;
      for (M m : members) {
        digits.push_back(r.create<FlipDigit>(x, 10, app, m));
        x += 240;
      }
    });
  }
  std::vector<ImageSetId> images_now() const {
    std::vector<ImageSetId> out;
    for (const FlipDigit* d : digits) out.push_back(d->image);
    return out;
  }
  int parts_in_list() const {
    int n = 0;
    for (const DrawCommand& c : canvas.display_list()) n += c.kind == DrawCommand::Kind::ImagePart;
    return n;
  }
};

TEST_F(FlipDigitTest, ClockMembersShowTheTensAndOnesOfTheirFields) {
  set_clock(9, 5, 7);
  show_digits({M::ClockHourTens, M::ClockHourOnes, M::ClockMinuteTens, M::ClockMinuteOnes, M::ClockSecondsTens,
               M::ClockSecondsOnes});
  const std::vector<ImageSetId> expected = {0, 19, 0, 15, 0, 17};
  EXPECT_EQ(images_now(), expected);
  frames(2);
  EXPECT_EQ(images_now(), expected);
  for (size_t i = 0; i < digits.size(); ++i) {
    SCOPED_TRACE(digits[i]->role());
    ASSERT_EQ(commands_of(expected[i]).size(), i % 2 ? 1u : 3u);  // the three tens share set 0
    EXPECT_EQ(digits[i]->xscale, 0.8);
    EXPECT_EQ(digits[i]->image_speed, 0.1);
  }
  EXPECT_EQ(digits[0]->role(), "clock hour tens");
}

TEST_F(FlipDigitTest, HourMembersShowTheDisplayHour) {
  struct Row {
    int h, m, count_hour24;
    ImageSetId tens, ones;
  } rows[] = {{15, 30, 1, 0, 13}, {0, 30, 1, 0, 10}, {12, 30, 1, 1, 12}, {15, 30, 0, 1, 15}, {23, 59, 1, 1, 11}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.h) + ":" + std::to_string(row.m) + " state " + std::to_string(row.count_hour24));
    app.state = AppState{};
    set_clock(row.h, row.m, 0);
    app.state.count_hour24 = row.count_hour24;
    show_digits({M::LargeHourTens, M::LargeHourOnes, M::ClockHourTens, M::ClockHourOnes});
    EXPECT_EQ(images_now(), (std::vector<ImageSetId>{row.tens, row.ones, row.tens, row.ones}));
    frames(1);
    EXPECT_EQ(images_now(), (std::vector<ImageSetId>{row.tens, row.ones, row.tens, row.ones}));
  }
}

TEST_F(FlipDigitTest, DateMembersReadTheCalendarOnceAtCreation) {
  struct Row {
    int day;
    ImageSetId weekday;
  } rows[] = {{10, 28}, {11, 22}, {16, 27}};  // March 2024: Sunday, Monday, Saturday
  for (const Row& row : rows) {
    SCOPED_TRACE(row.day);
    set_clock(2024, 3, row.day, 23, 59, 59);
    show_digits({M::Weekday, M::MonthTens, M::MonthOnes, M::DayTens, M::DayOnes});
    frames(1);
    const std::vector<ImageSetId> expected = {row.weekday, 0, 13, 1, ImageSetId(10 + row.day % 10)};
    EXPECT_EQ(images_now(), expected);
    // Past midnight the screen keeps the date it was created with.
    platform.calendar.advance_us(2'000'000);
    frames(3);
    EXPECT_EQ(images_now(), expected);
  }
  // The Space key makes the weekday read the calendar again (now the next day) and keep it.
  rt.queue_key(Key::Space, true);
  frames(2);
  EXPECT_EQ(digits[0]->image, 28);  // Sunday 17 March
}

TEST_F(FlipDigitTest, SpaceShowsTheNextEntryForOneFrame) {
  set_clock(10, 20, 5);
  show_digits({M::ClockSecondsOnes, M::ClockSecondsTens});
  frames(1);
  auto press_space = [this] {
    rt.queue_key(Key::Space, true);
    rt.queue_key(Key::Space, false);
    frames(1);
  };
  press_space();
  // Drawn this frame: the stepped entries (6 and 1); selected for the next: the source again.
  EXPECT_EQ(commands_of(16).size(), 1u);
  EXPECT_EQ(commands_of(1).size(), 1u);
  EXPECT_EQ(images_now(), (std::vector<ImageSetId>{15, 0}));
  frames(1);
  EXPECT_EQ(commands_of(15).size(), 1u);
  EXPECT_EQ(commands_of(0).size(), 1u);
  EXPECT_EQ(parts_in_list(), 0);  // no flip into or out of a test step
  press_space();  // the step counter goes on from where it was
  EXPECT_EQ(commands_of(17).size(), 1u);
  EXPECT_EQ(commands_of(2).size(), 1u);
}

TEST_F(FlipDigitTest, TimerAndStopwatchMembersStartAtZero) {
  app.state.cF_timer_ss = 37;
  app.state.cF_stop_mm = 42;
  show_digits({M::TimerSecondsTens, M::TimerSecondsOnes, M::StopwatchMinuteTens, M::StopwatchMinuteOnes});
  EXPECT_EQ(images_now(), (std::vector<ImageSetId>{0, 10, 0, 10}));
  frames(1);
  EXPECT_EQ(images_now(), (std::vector<ImageSetId>{3, 17, 4, 12}));
  // An unchanged source keeps its image; only the animation runs on.
  frames(30);
  const double index = digits[0]->image_index;
  frames(10);
  EXPECT_EQ(images_now(), (std::vector<ImageSetId>{3, 17, 4, 12}));
  EXPECT_NEAR(digits[0]->image_index - index, 1.0, 1e-9);
}

TEST_F(FlipDigitTest, AChangedCardFoldsOverAQuarterSecond) {
  set_clock(10, 20, 5);
  show_digits({M::ClockSecondsOnes});
  frames(2);
  ASSERT_EQ(parts_in_list(), 0);
  app.state.cF_ss = 6;
  frames(1);  // this draw still shows 5 and selects 6
  const int total = flap_frames(testing::kTestFps);
  ASSERT_EQ(total, 15);
  const ShaderProgram* shader = digit_shader(canvas);
  const ImageSet* old_card = images.get(15);
  const ImageSet* new_card = images.get(16);
  const ImageSet* pin = images.get(art::kHingePinRight);
  // The card at 0.8: 184 x 272 from y 10, the gap between the flaps 3.2 high on y 146.
  const double width = 230 * 0.8, split = 10 + 170 * 0.8, hinge = 2 * 0.8, bottom = 10 + 340 * 0.8;
  double last_far = -1;
  int darkest_back = 255;
  bool saw_front = false, saw_back = false;
  std::vector<DrawCommand> pins;
  int flip_frames = 0;
  for (int i = 0; i < total; ++i) {
    frames(1);
    if (parts_in_list() == 0) break;
    ++flip_frames;
    SCOPED_TRACE("fold frame " + std::to_string(flip_frames));
    int plates = 0;
    for (const DrawCommand& c : canvas.display_list()) {
      if (c.kind == DrawCommand::Kind::FillBands) {  // the shadow: black, over the lower half
        EXPECT_EQ(c.color.r + c.color.g + c.color.b, 0);
        EXPECT_GE(c.rect.top, split + hinge - 1e-9);
        EXPECT_LE(c.rect.top + c.rect.h * c.frame, bottom + 1e-9);
        continue;
      }
      EXPECT_EQ(c.shader, shader);
      if (c.image == pin) pins.push_back(c);
      if (c.kind != DrawCommand::Kind::ImagePlate) continue;
      ++plates;
      EXPECT_NEAR(c.x, width / 2, 1e-9);
      if (c.image == old_card) {  // the old upper flap falling forward about the hinge
        EXPECT_FALSE(saw_back);
        saw_front = true;
        EXPECT_EQ(c.src.top, 0);
        EXPECT_NEAR(c.y1, split - hinge, 1e-9);  // its hinge edge never enters the gap
        EXPECT_NEAR(c.w1, width, 1e-9);
        EXPECT_GT(c.y, last_far);  // its free edge comes down towards the hinge...
        EXPECT_GT(c.w0, width);    // ...nearer the viewer, so wider
        last_far = c.y;
      } else {  // past the vertical: its back, the new lower half, landing
        ASSERT_EQ(c.image, new_card);
        saw_back = true;
        EXPECT_NEAR(c.y, split + hinge, 1e-9);
        EXPECT_NEAR(c.w0, width, 1e-9);
        EXPECT_GT(c.y1, last_far);
        EXPECT_LE(c.y1, bottom + 1e-9);
        EXPECT_GE(c.w1, width);
        darkest_back = std::min(darkest_back, int(c.tint.r));
        last_far = c.y1;
      }
    }
    EXPECT_EQ(plates, 1);
  }
  EXPECT_EQ(flip_frames, total - 1);
  EXPECT_TRUE(saw_front && saw_back);
  EXPECT_LT(darkest_back, 220);  // turned from the light
  // The hinge pin stands still through the fold.
  ASSERT_EQ(pins.size(), size_t(flip_frames));
  for (const DrawCommand& p : pins) EXPECT_TRUE(p == pins[0]);
  ASSERT_EQ(commands_of(16).size(), 1u);
  EXPECT_EQ(commands_of(16)[0].kind, DrawCommand::Kind::Image);
  EXPECT_TRUE(commands_of(art::kHingePinRight)[0] == pins[0]);
  EXPECT_EQ(digits[0]->shown_image(), 16);
}

TEST(FoldView, TheFlapDarkensAsItTurnsAwayAndItsShadowComesAndGoes) {
  const double w = 230, h = 340, gap = 4;
  const FoldView start = fold_view(0, w, h, gap), up = fold_view(0.62, w, h, gap), end = fold_view(1, w, h, gap);
  EXPECT_NEAR(start.far_y, 0, 1e-9);  // the whole upper flap, standing
  EXPECT_NEAR(start.far_width, w, 1e-9);
  EXPECT_NEAR(start.light, 1, 1e-9);
  EXPECT_NEAR(end.far_y, h, 1e-9);  // landed on the lower half
  EXPECT_NEAR(end.light, 1, 1e-9);
  EXPECT_NEAR(end.shadow_alpha, 0, 1e-9);
  EXPECT_LT(up.light, 0.65);
  EXPECT_GT(up.shadow_alpha, 0.3);
  double last_angle = -1;
  for (int i = 0; i <= 20; ++i) {
    const FoldView v = fold_view(i / 20.0, w, h, gap);
    EXPECT_GT(v.angle, last_angle);
    last_angle = v.angle;
    EXPECT_GE(v.far_width, w - 1e-9);
    EXPECT_LE(v.far_width, w * 1.1);
  }
}

TEST_F(FlipDigitTest, ShadedDrawHandsOverTheSetAndPutsTheDigitBack) {
  set_clock(10, 20, 5);
  show_digits({M::ClockSecondsOnes, M::PendingColourSecondsOnes});
  frames(1);
  digits[0]->x += 50;  // whatever moves a digit, its draw puts it back
  app.state.test_red2 = 255;
  app.state.original_red = 7;
  frames(1);
  EXPECT_EQ(digits[0]->x, digits[0]->placed_x());
  // Each digit draws its card, then its hinge pin, both through its shading.
  const std::vector<DrawCommand>& list = canvas.display_list();
  ASSERT_EQ(list.size(), 4u);
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(digits[i / 2]->role());
    const DigitShading& sh = digits[i / 2]->shading();
    EXPECT_EQ(list[i].image, images.get(i % 2 ? art::kHingePinRight : digits[i / 2]->image));
    EXPECT_EQ(list[i].shader, digit_shader(canvas));
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(list[i].shader_params[k], sh.color_in[k]);
      EXPECT_EQ(list[i].shader_params[8 + k], sh.color_out[k]);
      EXPECT_EQ(list[i].shader_params[20 + k], sh.blend[k]);
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(list[i].shader_params[16 + k], sh.tolerance[k]);
  }
  EXPECT_FLOAT_EQ(list[0].shader_params[8], 1.0f);          // applied number red, changed this frame
  EXPECT_FLOAT_EQ(list[2].shader_params[12], 7 / 255.0f);  // pending card red follows the picker
}

TEST_F(FlipDigitTest, ColourScreenMembers) {
  app.state.test_flip_color = 0x336699;
  show_digits({M::SmallSecondsTens, M::AlternativeSecondsOnes});
  EXPECT_EQ(app.state.test_red, 0x99);
  EXPECT_EQ(app.state.test_green, 0x66);
  EXPECT_EQ(app.state.test_blue, 0x33);
  EXPECT_EQ(digits[0]->xscale, 0.4);
  app.state.test_flip_color = 0xffffff;
  frames(1);
  EXPECT_EQ(app.state.test_red, 255);

  EXPECT_EQ(digits[1]->shading().blend[0], 0.0f);
  rt.queue_pointer({PointerEvent::Kind::Press, digits[1]->x + 10, digits[1]->y + 10});
  frames(1);
  EXPECT_NEAR(digits[1]->yscale, 0.7, 1e-9);
}

TEST_F(FlipDigitTest, AmPmIndicatorDrawsOnlyInTheTwelveHourForm) {
  struct Row {
    double ampm, count_hour24;
    ImageSetId drawn;  // -1: nothing drawn
  } rows[] = {{0, 0, -1}, {1, 1, art::kBadgePm}, {1, 0, art::kBadgeAm}, {0, 1, -1}, {2, 2, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.ampm) + "/" + std::to_string(row.count_hour24));
    app.state.ampm = row.ampm;
    app.state.count_hour24 = row.count_hour24;
    show([&](Runtime& r) { r.create<AmPmIndicator>(600, 100, app); });
    frames(2);
    if (row.drawn < 0) {
      EXPECT_TRUE(canvas.display_list().empty());
    } else {
      ASSERT_EQ(canvas.display_list().size(), 1u);
      const DrawCommand& c = canvas.display_list()[0];
      EXPECT_EQ(id_of(c), row.drawn);
      EXPECT_EQ(c.xscale, 0.16);
      EXPECT_EQ(c.shader_params[16 + 3], 1.0f);  // the badge tolerance
    }
  }
  // Any state other than 0 and 1 keeps the entry it had.
  app.state.ampm = 1;
  app.state.count_hour24 = 1;
  AmPmIndicator* badge = nullptr;
  show([&](Runtime& r) { badge = r.create<AmPmIndicator>(600, 100, app); });
  app.state.count_hour24 = 2;
  frames(2);
  EXPECT_EQ(badge->entry(), 1);
  EXPECT_EQ(badge->image, art::kBadgePm);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// One seconds digit on a canvas of its own, its plates kept as copies or drawn directly.
struct FoldRig {
  FakePlatform platform;
  Canvas canvas;
  ImageLibrary images;
  Runtime rt;
  App app;
  FoldRig(const ImageLibrary& art, double scale, bool keep, const int (&card)[3], const int (&number)[3])
      : canvas(scale), images(art), rt(canvas, images, testing::kTestFps), app(rt, platform.services()) {
    canvas.keep_plates(keep);
    AppState& st = app.state;
    st.test_red = card[0], st.test_green = card[1], st.test_blue = card[2];
    st.test_red2 = number[0], st.test_green2 = number[1], st.test_blue2 = number[2];
    st.cF_ss = 5;
    rt.register_screen("test", [this](Runtime& r) { r.create<FlipDigit>(101.3, 40.7, app, DigitMember::ClockSecondsOnes); });
    rt.goto_screen("test");
  }
};

// Over the boxes the frame repainted in either.
int max_channel_difference(const Canvas& a, const Canvas& b) {
  const Bitmap &pa = a.pixels(), &pb = b.pixels();
  if (pa.width != pb.width || pa.height != pb.height) return 256;
  int worst = 0;
  for (const Canvas* c : {&a, &b}) {
    for (const PixelBox& box : c->dirty_rects()) {
      for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
          const Rgba p = pa.at(x, y), q = pb.at(x, y);
          worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
      }
    }
  }
  return worst;
}

// Every frame of three turns (one prepared ahead, one first seen, one seen before) drawn
// from kept plates against the direct draw, at several render scales and in two themes.
TEST(FoldFrames, KeptPlatesShowWhatTheDirectDrawShows) {
  const int card[2][3] = {{255, 255, 255}, {24, 52, 160}};
  const int number[2][3] = {{0, 0, 0}, {250, 214, 40}};
  for (double scale : {1.0, 1.5, 2.0, 3.0}) {
    ImageLibrary art;
    art::build_first(art, scale);
    for (int theme = 0; theme < 2; ++theme) {
      SCOPED_TRACE("scale " + std::to_string(scale) + ", theme " + std::to_string(theme));
      FoldRig kept(art, scale, true, card[theme], number[theme]);
      FoldRig direct(art, scale, false, card[theme], number[theme]);
      auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
          kept.rt.run_frame();
          direct.rt.run_frame();
          ASSERT_LE(max_channel_difference(kept.canvas, direct.canvas), 1) << "frame " << i;
        }
      };
      run(36);  // shown, and the turn to 6 prepared
      for (int s : {6, 5, 6}) {
        kept.app.state.cF_ss = direct.app.state.cF_ss = s;
        run(16);
      }
    }
  }
}

}  // namespace
}  // namespace qv
