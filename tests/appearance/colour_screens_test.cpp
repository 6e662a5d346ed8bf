// The colour screens end to end through the headless driver: the pickers under a held
// pointer frame by frame, the apply buttons with their gold, the page switch, the way in and
// out, a restart, and the theme reaching every clock screen and the analog face.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/headless/host.h"
#include "appearance/colour_controls.h"
#include "appearance/colour_model.h"
#include "appearance/colour_picker.h"
#include "art/art.h"
#include "art/geometry.h"
#include "art/image_ids.h"
#include "core/app.h"
#include "core/base64.h"
#include "core/ini.h"
#include "core/screen_ids.h"
#include "display/flip_digit.h"
#include "screens/settings_menu.h"
#include "support/scenario.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr Rgba kInk{200, 30, 30, 255}, kCard{20, 20, 20, 255}, kBackground{0, 40, 80, 255};

struct TempDir : qvtest::TempDir {
  explicit TempDir(const std::string& name) : qvtest::TempDir("colour_" + name) {}
};

HostOptions options_for(const std::optional<fs::path>& data) {
  CommandLine cl;
  std::vector<std::string> args = {"--time", "2026-12-22 09:41:27"};
  if (data) args.insert(args.end(), {"--data", data->string()});
  EXPECT_EQ(parse_command_line(args, cl), "");
  cl.host.load_art = qvtest::load_built_art;
  return cl.host;
}

std::string text_of(Rgba c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "(%d, %d, %d)", c.r, c.g, c.b);
  return buf;
}

struct Colours : ::testing::Test {
  std::optional<TempDir> dir;
  std::unique_ptr<HeadlessHost> host;

  void start(bool on_disk = false) {
    if (on_disk && !dir) dir.emplace(::testing::UnitTest::GetInstance()->current_test_info()->name());
    host = std::make_unique<HeadlessHost>(options_for(dir ? std::optional(dir->path) : std::nullopt));
    run("frames 3");
  }
  void restart() {
    run("quit");
    host.reset();
    start(true);
  }
  void run(const std::string& command) {
    const std::string reply = host->execute(command);
    ASSERT_NE(reply.find("\"ok\":true"), std::string::npos) << command << ": " << reply.substr(0, 300);
  }
  AppState& st() { return host->app().state; }
  Runtime& rt() { return host->runtime(); }
  const std::string& screen() { return rt().screen(); }

  // main_room's Shift key opens the first colour page.
  void open_colours() {
    ASSERT_EQ(screen(), screen::kMainRoom);
    run("key shift");
    run("frames 1");
    ASSERT_EQ(screen(), screen::kColorRoom);
  }
  ColourPicker* picker(ColourTarget t) {
    for (ColourPicker* p : rt().all<ColourPicker>())
      if (p->role() == colour_target(t).name) return p;
    return nullptr;
  }
  ColourApplyButton* button(ColourTarget t) {
    for (ColourApplyButton* b : rt().all<ColourApplyButton>())
      if (b->target() == t) return b;
    return nullptr;
  }
  void press_button(ColourTarget t) {
    ColourApplyButton* b = button(t);
    ASSERT_NE(b, nullptr) << colour_target(t).name;
    run("tap " + std::to_string(b->x) + " " + std::to_string(b->y));
  }
  void to_page(int page) {
    if (std::lround(st().color_switch_num) != page) run("tap-on ColourPageSwitch");
    run("frames 1");
  }
  void set_gold(double g) { st().rhfem = g; }
  // A touch on a picker's square at (x, y) and back off it.
  void pick(double x, double y) {
    run("press " + std::to_string(x) + " " + std::to_string(y));
    run("frames 1");
    run("release " + std::to_string(x) + " " + std::to_string(y));
    run("frames 1");
  }
  std::optional<double> stored(const char* field) {
    const StoredSetting* s = find_stored_setting(field);
    std::ifstream in(dir->path / s->file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::optional<std::string> v = IniDocument::parse(text).get(s->section, s->key);
    if (!v) return std::nullopt;
    return s->form == StoredSetting::Form::Base64 ? std::stod(base64_decode(*v)) : std::stod(*v);
  }
};

TEST_F(Colours, BothPagesAndTheWaysInAndOut) {
  start();
  open_colours();
  EXPECT_EQ(rt().count<ColourPicker>(), 2);
  EXPECT_NE(picker(ColourTarget::Flip), nullptr);
  EXPECT_NE(picker(ColourTarget::Number), nullptr);
  EXPECT_EQ(rt().count<ColourApplyButton>(), 2);
  EXPECT_EQ(rt().count<BackgroundFill>(), 1);
  int samples = 0;
  for (const FlipDigit* d : rt().all<FlipDigit>()) samples += member_info(d->member()).family == ShadingFamily::Pending;
  EXPECT_EQ(samples, 2);

  struct Step {
    const char* screen;
    int frame;
  } steps[] = {{screen::kFlipColorRoom, 1}, {screen::kColorRoom, 0}, {screen::kFlipColorRoom, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.screen);
    run("tap-on ColourPageSwitch");
    run("frames 1");
    EXPECT_EQ(screen(), s.screen);
    EXPECT_EQ(st().color_switch_num, s.frame);
    EXPECT_EQ(rt().count<ColourPageSwitch>(), 1);
    // The switch shows the page it is on.
    int drawn = 0;
    for (const DrawCommand& c : host->canvas().display_list()) {
      if (c.image != host->images().get(art::kColourPageSwitch)) continue;
      ++drawn;
      EXPECT_EQ(c.frame, s.frame);
    }
    EXPECT_EQ(drawn, 1);
  }
  EXPECT_NE(picker(ColourTarget::Background), nullptr);
  EXPECT_NE(button(ColourTarget::Background), nullptr);
  // The back control leads to the clock screen the colours were opened from.
  run("tap-on SettingsBackButton");
  run("frames 1");
  EXPECT_EQ(screen(), screen::kMainRoom);

  // Through the menu from the seconds clock, the back control leads there again, from
  // either page; the menu's colour entry always opens the first page.
  run("tap-on ModeButton 1");
  run("frames 2");
  ASSERT_EQ(screen(), screen::kRoomSec);
  run("tap-on SettingsMenu");
  run("tap-on MenuEntry 1");
  run("frames 1");
  ASSERT_EQ(screen(), screen::kColorRoom);
  EXPECT_EQ(st().color_switch_num, 0);
  run("tap-on ColourPageSwitch");
  run("frames 1");
  run("tap-on SettingsBackButton");
  run("frames 1");
  EXPECT_EQ(screen(), screen::kRoomSec);

  // Shift on the plain clock afterwards: the way back leads to the plain clock again.
  rt().goto_screen(screen::kMainRoom);
  run("frames 2");
  st().color_switch_num = 1;  // left on the second page last time
  open_colours();
  EXPECT_EQ(st().color_switch_num, 0);
  run("tap-on SettingsBackButton");
  run("frames 1");
  EXPECT_EQ(screen(), screen::kMainRoom);
}

TEST_F(Colours, APickerFollowsTheHeldPointerFrameByFrame) {
  start();
  open_colours();
  ColourPicker* flip = picker(ColourTarget::Flip);
  ASSERT_NE(flip, nullptr);
  // Created from the pending white: full value, cursor at the square's bottom left.
  EXPECT_EQ(flip->hsv().v, 255);
  EXPECT_EQ(flip->cursor_x(), 0);
  EXPECT_EQ(flip->cursor_y(), 540);

  run("press 90 270");
  run("frames 1");
  EXPECT_EQ(flip->hsv().h, 64);
  EXPECT_EQ(flip->hsv().s, 191);
  EXPECT_EQ(flip->cursor_x(), 90);
  EXPECT_EQ(flip->cursor_y(), 270);
  const Rgba picked = hsv_to_rgb(64, 191, 255);
  EXPECT_EQ(st().original_flip_color, colour_value(picked));
  EXPECT_EQ(st().original_red, picked.r);
  // The sample digits (which rebuild their shading in the next update) show the colour under choice on their cards; nothing is applied.
  run("frames 1");
  for (const FlipDigit* d : rt().all<FlipDigit>()) {
    EXPECT_FLOAT_EQ(d->shading().color_out[4], picked.r / 255.0f);
    EXPECT_FLOAT_EQ(d->shading().color_out[5], picked.g / 255.0f);
  }
  EXPECT_EQ(st().test_flip_color, 16777215);

  // Dragged onto the bar: the value follows, the cursor stays.
  struct Row {
    double y, value;
  } rows[] = {{181, 254}, {360, 127}, {539, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.y);
    run("move 400 " + std::to_string(r.y));
    run("frames 1");
    EXPECT_EQ(flip->hsv().v, r.value);
    EXPECT_EQ(st().original_flip_color, colour_value(hsv_to_rgb(64, 191, r.value)));
    EXPECT_EQ(flip->cursor_x(), 90);
  }
  // Edges and the gap between square and bar pick nothing; nor does a pointer not held.
  const double before = st().original_flip_color;
  for (const char* at : {"0 300", "360 300", "100 180", "100 540", "370 300", "380 300", "420 300"}) {
    SCOPED_TRACE(at);
    run(std::string("move ") + at);
    run("frames 1");
    EXPECT_EQ(st().original_flip_color, before);
  }
  run("release 420 300");
  run("move 200 300");
  run("frames 2");
  EXPECT_EQ(st().original_flip_color, before);

  // The digit picker on the right reads its own square: the same touch, 920 to the right.
  run("press 1010 270");
  run("frames 1");
  EXPECT_EQ(picker(ColourTarget::Number)->hsv().h, 64);
  EXPECT_EQ(picker(ColourTarget::Number)->hsv().s, 191);
  EXPECT_EQ(st().original_flip_color, before);
  run("release 1010 270");

  // Leaving the page and coming back keeps what was picked.
  run("tap-on ColourPageSwitch");
  run("tap-on ColourPageSwitch");
  run("frames 1");
  EXPECT_EQ(st().original_flip_color, before);
  EXPECT_EQ(colour_value(picker(ColourTarget::Flip)->colour()), before);
}

// The value bar as a gauge: white below, a dark band above that shrinks as the value grows.
TEST_F(Colours, TheValueBarIsWhiteBelowADarkBandThatShrinksWithTheValue) {
  start();
  open_colours();
  pick(90, 270);
  pick(400, 300);
  const ColourPicker* flip = picker(ColourTarget::Flip);
  ASSERT_NE(flip, nullptr);
  const double band_bottom = value_band_bottom(flip->hsv().v);
  run("frames 1");
  const Canvas& canvas = host->canvas();
  for (double y : {190.5, band_bottom - 3.5, band_bottom + 3.5, 530.5}) {
    SCOPED_TRACE(y);
    const Rgba got = canvas.pixel(400, y);
    const int want = y < band_bottom ? 33 : 255;
    EXPECT_EQ(got.r, want);
    EXPECT_EQ(got.g, want);
    EXPECT_EQ(got.b, want);
  }
}

// The menu's colour entry lies over the card picker's square once the screen has switched:
// the finger that pressed it, still down and moving, belongs to the menu, not to the picker.
TEST_F(Colours, TheFingerThatOpenedTheColoursPicksNothingUntilLifted) {
  start();
  run("tap-on SettingsMenu");
  const MenuEntry* entry = nullptr;
  for (const MenuEntry* e : rt().all<MenuEntry>())
    if (e->kind() == EntryKind::Colour) entry = e;
  ASSERT_NE(entry, nullptr);
  const Rect a = entry->touch_area();
  const double x = a.left + 120, y = a.top + a.h / 2;
  ASSERT_TRUE(strictly_inside(x, y, 0, kPickerTop, kPickerSize, kPickerBottom));
  run("press " + std::to_string(x) + " " + std::to_string(y));
  run("frames 1");
  ASSERT_EQ(screen(), screen::kColorRoom);
  for (const char* at : {"120 300", "200 250", "1010 270", "400 200"}) {
    SCOPED_TRACE(at);
    run(std::string("move ") + at);
    run("frames 1");
    EXPECT_EQ(st().original_flip_color, 16777215);
    EXPECT_EQ(st().original_number_color, 2761503);
  }
  run("release 400 200");
  run("frames 1");
  // A new touch picks as always.
  pick(90, 270);
  EXPECT_EQ(st().original_flip_color, colour_value(hsv_to_rgb(64, 191, 255)));
}

TEST_F(Colours, GoldGatesEveryButtonAndEachApplyCostsOne) {
  start(true);
  open_colours();
  // Nothing to spend: every button locked, no press changes anything, both files written.
  set_gold(0);
  pick(200, 240);
  run("press 1200 300");
  run("release 1200 300");
  run("frames 1");
  EXPECT_EQ(button(ColourTarget::Flip)->current_frame(), 3);
  EXPECT_EQ(button(ColourTarget::Number)->current_frame(), 4);
  press_button(ColourTarget::Flip);
  press_button(ColourTarget::Number);
  EXPECT_EQ(st().test_flip_color, 16777215);
  EXPECT_EQ(st().test_number_color, 2761503);
  EXPECT_EQ(stored("test_flip_color"), 16777215);
  EXPECT_EQ(stored("rhfem"), 0);
  to_page(1);
  run("frames 1");
  EXPECT_EQ(button(ColourTarget::Background)->current_frame(), 2);
  pick(100, 300);
  press_button(ColourTarget::Background);
  EXPECT_EQ(st().test_bgc_color, 0);
  to_page(0);

  // Nine: card and background, not digits; 9, 8, 7 on disk.
  set_gold(9);
  run("frames 1");
  EXPECT_EQ(button(ColourTarget::Flip)->current_frame(), 1);
  EXPECT_EQ(button(ColourTarget::Number)->current_frame(), 4);
  press_button(ColourTarget::Number);
  EXPECT_EQ(st().rhfem, 9);
  EXPECT_EQ(st().test_number_color, 2761503);
  press_button(ColourTarget::Flip);
  EXPECT_EQ(st().rhfem, 8);
  EXPECT_EQ(stored("rhfem"), 8);
  EXPECT_EQ(st().test_flip_color, st().original_flip_color);
  EXPECT_EQ(stored("test_flip_color"), st().test_flip_color);
  // A second press finds nothing new to buy.
  press_button(ColourTarget::Flip);
  EXPECT_EQ(st().rhfem, 8);
  // The button's draw passed the card colour on to the digits' channels.
  EXPECT_EQ(st().test_red, colour_rgb(st().test_flip_color).r);
  const double card_red = st().test_red;

  to_page(1);
  pick(100, 300);
  const double bg = st().original_bgc_color;
  press_button(ColourTarget::Background);
  EXPECT_EQ(st().rhfem, 7);
  EXPECT_EQ(stored("rhfem"), 7);
  EXPECT_EQ(stored("test_bgc_color"), bg);
  // The background shows in the next frame, and no card changes with it.
  run("frames 1");
  EXPECT_EQ(st().color_a, bg);
  EXPECT_EQ(host->canvas().background(), colour_bits(bg));
  EXPECT_EQ(st().test_red, card_red);
}

TEST_F(Colours, AfterARestartThePickerStartsWhiteAndApplyingAtOnceAppliesWhite) {
  start(true);
  open_colours();
  set_gold(6);
  pick(0.5, 180.5);  // hue 0, full saturation: red
  EXPECT_EQ(text_of(colour_rgb(st().original_flip_color)), "(255, 0, 0)");
  press_button(ColourTarget::Flip);
  ASSERT_EQ(st().test_flip_color, 255);

  restart();
  EXPECT_EQ(st().test_flip_color, 255);
  EXPECT_EQ(st().rhfem, 5);
  open_colours();
  EXPECT_EQ(picker(ColourTarget::Flip)->hsv().s, 0);
  EXPECT_EQ(st().original_flip_color, 16777215);
  press_button(ColourTarget::Flip);
  EXPECT_EQ(st().test_flip_color, 16777215);
  EXPECT_EQ(st().rhfem, 4);
  EXPECT_EQ(stored("rhfem"), 4);
}

// Pixels of the last frame near a colour, among those whose logical position `where` takes.
template <class Where>
int near_pixels(const Canvas& canvas, Rgba c, int tolerance, Where where) {
  const Bitmap& px = canvas.pixels();
  const double s = canvas.render_scale();
  int n = 0;
  for (int y = 0; y < px.height; ++y) {
    for (int x = 0; x < px.width; ++x) {
      if (!where((x + 0.5) / s, (y + 0.5) / s)) continue;
      const Rgba p = px.at(x, y);
      n += std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
    }
  }
  return n;
}
int near_pixels(const Canvas& canvas, Rgba c, int tolerance) {
  return near_pixels(canvas, c, tolerance, [](double, double) { return true; });
}

TEST_F(Colours, TheAppliedThemeReachesEveryClockScreenAndSurvivesARestart) {
  start(true);
  // The colours under choice, as if picked; the pickers start from them.
  st().original_number_color = colour_value(kInk);
  st().original_flip_color = colour_value(kCard);
  st().original_bgc_color = colour_value(kBackground);
  set_gold(20);
  open_colours();
  press_button(ColourTarget::Flip);
  press_button(ColourTarget::Number);
  to_page(1);
  press_button(ColourTarget::Background);
  ASSERT_EQ(st().rhfem, 17);
  ASSERT_EQ(text_of(colour_rgb(st().test_number_color)), text_of(kInk));
  ASSERT_EQ(text_of(colour_rgb(st().test_flip_color)), text_of(kCard));
  ASSERT_EQ(text_of(colour_rgb(st().test_bgc_color)), text_of(kBackground));

  const Rgba kDefaultInk{31, 35, 42, 255}, kWhite{255, 255, 255, 255};
  auto check_clock_screens = [&] {
    struct Row {
      const char* screen;
      int mode_button;  // -1: main_room itself
    } rows[] = {{screen::kMainRoom, -1}, {screen::kRoomSec, 1},   {screen::kRoomMonyoil, 2},
                {screen::kRoomStopw, 4}, {screen::kRoomTimer, 5}, {screen::kRoomAnalog, 6}};
    for (const Row& r : rows) {
      SCOPED_TRACE(r.screen);
      if (r.mode_button >= 0) {
        run("frames 2");
        run("tap-on ModeButton " + std::to_string(r.mode_button));
      } else if (screen() != screen::kMainRoom) {
        rt().goto_screen(screen::kMainRoom);
      }
      run("frames 30");
      ASSERT_EQ(screen(), r.screen);
      // The bar (pale icons) and its banner go, leaving the screen's own picture.
      run("tap 640 300");
      run("frames 30");
      const Canvas& canvas = host->canvas();
      EXPECT_EQ(text_of(rgba_from_bgr24(canvas.background())), text_of(kBackground));
      if (r.screen == std::string(screen::kRoomAnalog)) {
        // The themed ring around the dial: card-coloured, digits in the ink.
        const auto band = [](double x, double y) {
          const double d = std::hypot(x - 640, y - 287);
          return d > art::kBezelInnerRadius + 2 && d < art::kBezelOuterRadius - 2;
        };
        EXPECT_GT(near_pixels(canvas, kCard, 3, band), 1000);
        EXPECT_GT(near_pixels(canvas, kInk, 3, band), 100);
        EXPECT_EQ(near_pixels(canvas, kDefaultInk, 6, band), 0);
      } else {
        // The timer's set-up above its digits wears the mode bar's palette, not the theme.
        const auto themed = [&](double, double y) { return r.screen != std::string(screen::kRoomTimer) || y >= 176; };
        EXPECT_EQ(near_pixels(canvas, kDefaultInk, 6, themed), 0);
        EXPECT_EQ(near_pixels(canvas, kWhite, 6), 0);
        EXPECT_GT(near_pixels(canvas, kInk, 3), 2000);
        EXPECT_GT(near_pixels(canvas, kCard, 3), 10000);
      }
      // Back to the plain clock for the next mode button.
      rt().goto_screen(screen::kMainRoom);
      run("frames 2");
    }
  };
  run("tap-on SettingsBackButton");
  run("frames 1");
  check_clock_screens();
  restart();
  EXPECT_EQ(st().rhfem, 17);
  EXPECT_EQ(text_of(colour_rgb(st().test_number_color)), text_of(kInk));
  check_clock_screens();
}

}  // namespace
}  // namespace qv
