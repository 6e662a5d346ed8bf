// What the clock screens show, driven through the headless driver frame by frame on the fake
// calendar: the first frame of a screen, the strip under the bar, and the 12-hour badge
// after a visit to another screen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/headless/host.h"
#include "app/headless/options.h"
#include "art/art.h"
#include "art/image_ids.h"
#include "core/app.h"
#include "core/screen_ids.h"
#include "display/flip_digit.h"
#include "display/layout.h"
#include "screens/analog_face.h"
#include "screens/mode_bar.h"

namespace qv {
namespace {

// Building the art is done once, on the first call, and the tests in this file share the result.
const ImageLibrary& art_at_scale_1() {
  static const ImageLibrary lib = [] {
    ImageLibrary l;
    art::build_all(l, 1.0);
    return l;
  }();
  return lib;
}

// Builds a host whose fake clock starts at the given local time, read in the zone of the default
// options. A time that does not parse fails the test but still yields a host, starting at 0.
// ASSERT cannot be used here, as the function returns a value.
std::unique_ptr<HeadlessHost> start_at(const char* local_time) {
  HostOptions o;
  std::string error;
  const std::optional<int64_t> start = parse_local_time(local_time, o.zone, &error);
  EXPECT_TRUE(start) << error;
  o.start_utc_us = start.value_or(0);
  // The requested scale is ignored: each host gets the shared scale 1 art in place of building its
  // own.
  o.load_art = [](ImageLibrary& images, double) { images = art_at_scale_1(); };
  return std::make_unique<HeadlessHost>(std::move(o));
}

// The pixels of a logical rectangle of the last frame.
std::vector<Rgba> area_pixels(const Canvas& canvas, Rect r) {
  // Samples row by row, one per logical unit, with the right and bottom edges left out. Two
  // results for the same rectangle can thus be compared index by index.
  std::vector<Rgba> out;
  for (double y = r.top; y < r.bottom(); ++y)
    for (double x = r.left; x < r.right(); ++x) out.push_back(canvas.pixel(x, y));
  return out;
}

int flipping_digits(Runtime& rt) {
  int n = 0;
  for (const FlipDigit* d : rt.all<FlipDigit>()) n += d->flipping();
  return n;
}

TEST(ClockFaces, AStartShowsTheTimeInItsFirstFrameWithoutAFold) {
  auto host = start_at("2026-12-22 09:41:10.100");
  const Rect digits{layout::kMainLeft, layout::kMainTop, 4 * layout::kCardWidth + layout::kMainGap,
                    layout::kCardHeight};
  host->run_frames(1);
  ASSERT_EQ(host->runtime().screen(), screen::kMainRoom);
  std::vector<ImageSetId> shown;
  for (const FlipDigit* d : host->runtime().all<FlipDigit>()) shown.push_back(d->shown_image());
  // The digit images are numbered in sequence, so adding the digit to the zero image selects it:
  // 09:41 gives tens 0, ones 9, tens 4, ones 1.
  EXPECT_EQ(shown, (std::vector<ImageSetId>{art::kTensDigit0, art::kOnesDigit0 + 9, art::kTensDigit0 + 4,
                                            art::kOnesDigit0 + 1}));
  const std::vector<Rgba> first = area_pixels(host->canvas(), digits);
  host->run_frames(1);
  const std::vector<Rgba> second = area_pixels(host->canvas(), digits);
  // Two frames have run already, so i + 1 in the message is the number of the frame just drawn.
  for (int i = 2; i < 40; ++i) {
    host->run_frames(1);
    ASSERT_EQ(flipping_digits(host->runtime()), 0) << "frame " << i + 1;
  }
  // Comparing the first two frames catches a start that draws something else and then corrects it;
  // comparing with the last catches a later change.
  EXPECT_TRUE(first == second);
  EXPECT_TRUE(second == area_pixels(host->canvas(), digits));
}

TEST(ClockFaces, OpeningAScreenShowsItsDigitsWithoutAFold) {
  for (const char* id : {screen::kRoomSec, screen::kRoomMonyoil, screen::kRoomStopw, screen::kRoomTimer}) {
    SCOPED_TRACE(id);
    auto host = start_at("2026-12-22 09:41:10.100");
    // The main screen is up and drawn before the switch, so the digits of the new screen follow an
    // earlier set.
    host->run_frames(2);
    host->runtime().goto_screen(id);
    // The clock starts 0.9 seconds before the next full second. The frames run here must end
    // before it, or the seconds screen would fold for a good reason.
    for (int i = 0; i < 30; ++i) {
      host->run_frames(1);
      ASSERT_EQ(flipping_digits(host->runtime()), 0) << "frame " << i + 1;
    }
  }
}

TEST(ClockFaces, ATapOnTheStripUnderTheBarShowsIt) {
  for (const char* id : {screen::kMainRoom, screen::kRoomSec, screen::kRoomStopw, screen::kRoomAnalog}) {
    auto host = start_at("2026-12-22 09:41:10.100");
    host->runtime().goto_screen(id);
    host->run_frames(30);
    // Three heights within the strip. Each pass leaves the bar up, and the tap at the top of the
    // next one puts it away again.
    for (double y : {575.0, 650.0, 715.0}) {
      SCOPED_TRACE(std::string(id) + " at y " + std::to_string(y));
      host->execute("tap 640 300");  // the bar up since the opening goes
      host->run_frames(2);
      // Without this check, a bar that had never gone away would pass the count below.
      ASSERT_EQ(host->runtime().count<ModeButton>(), 0);
      host->execute("tap 640 " + std::to_string(y));
      host->run_frames(2);
      EXPECT_EQ(host->runtime().count<ModeButton>(), 7);
    }
  }
}

TEST(ClockFaces, TwelveHourHoursKeepTheirBadgeAfterAVisit) {
  // Mode-bar buttons in creation order: alert, seconds, date, hour format, stopwatch, timer, analog.
  for (const char* visit : {"4", "5", "6"}) {
    SCOPED_TRACE(std::string("button ") + visit);
    auto host = start_at("2026-12-22 15:30:20.100");
    host->run_frames(30);
    host->execute("tap-on ModeButton 3");  // 12-hour
    host->run_frames(30);
    // The buttons are picked by index from 0, so 4, 5 and 6 are the stopwatch, the timer and the
    // analog face. The same button leads there and back.
    host->execute(std::string("tap-on ModeButton ") + visit);
    host->run_frames(30);
    ASSERT_NE(host->runtime().screen(), std::string(screen::kMainRoom));
    host->execute(std::string("tap-on ModeButton ") + visit);  // and back to the clock
    host->run_frames(30);
    ASSERT_EQ(host->runtime().screen(), std::string(screen::kMainRoom));

    std::vector<ImageSetId> hours;
    for (const FlipDigit* d : host->runtime().all<FlipDigit>())
      if (d->role().find("hour") != std::string::npos) hours.push_back(d->shown_image());
    // 15:30 on a 12-hour clock is 03:30, so the hour cards show 0 and 3.
    EXPECT_EQ(hours, (std::vector<ImageSetId>{art::kTensDigit0, art::kOnesDigit0 + 3}));
    EXPECT_EQ(host->app().state.ampm, 1);
    // Left by a visit, the 12-hour state is 0 with the offset kept: the badge shows its other form.
    const ImageSet* badge = host->images().get(art::kBadgePm);
    const ImageSet* other_form = host->images().get(art::kBadgeAm);
    int badges = 0;
    // Images are matched by address against the library's own sets. Either form counts, and the
    // total must be one: none means the badge was lost, two that it was drawn twice.
    for (const DrawCommand& c : host->canvas().display_list()) badges += c.image == badge || c.image == other_form;
    EXPECT_EQ(badges, 1);
  }
}

TEST(ClockFaces, TheAnalogFaceStandsCentredAboveTheBar) {
  auto host = start_at("2026-12-22 09:41:10.100");
  host->runtime().goto_screen(screen::kRoomAnalog);
  host->run_frames(2);
  const AnalogFace* face = host->runtime().first<AnalogFace>();
  const ImageSet* dial = host->images().get(art::kDial);
  ASSERT_TRUE(face != nullptr && dial != nullptr);
  // The face's position is its anchor point; taking off the image's origin gives the dial's upper
  // edge.
  const double top = face->y - dial->origin_y, bottom = top + dial->height;
  // Centred means that the space above the dial equals the space from its lower edge to the bar,
  // give or take half a unit.
  EXPECT_NEAR(top, layout::kBarTop - bottom, 0.5);
  EXPECT_GE(top, 24);
  EXPECT_NEAR(face->x, kLogicalWidth / 2.0, 1e-9);
}

// A colour as the settings hold it: red in the low byte.
double bgr24(int r, int g, int b) { return double(r | (g << 8) | (b << 16)); }

TEST(ClockFaces, ThemedCardsAreShadesOfTheCardColourOutsideTheGlyph) {
  const struct Theme {
    const char* name;
    Rgba ink, card;
  } themes[] = {
      {"red on navy", {230, 40, 40, 255}, {20, 30, 70, 255}},
      {"white on black", {255, 255, 255, 255}, {0, 0, 0, 255}},
      {"black on yellow", {0, 0, 0, 255}, {255, 210, 0, 255}},
  };
  for (const Theme& t : themes) {
    SCOPED_TRACE(t.name);
    auto host = start_at("2026-12-22 09:41:10.100");
    AppState& st = host->app().state;
    // Both colours are in the state before the screen is opened, and 40 frames pass before any
    // pixel is read.
    st.test_number_color = bgr24(t.ink.r, t.ink.g, t.ink.b);
    st.test_flip_color = bgr24(t.card.r, t.card.g, t.card.b);
    host->runtime().goto_screen(screen::kMainRoom);
    host->run_frames(40);
    // The squared length of the card colour, used below to project a pixel onto it. For the navy
    // card 20, 30, 70 it is 400 + 900 + 4900 = 6200, and a pixel of 10, 15, 35 gives 3100 / 6200,
    // a shade of 0.5.
    const double cc = double(t.card.r) * t.card.r + double(t.card.g) * t.card.g + double(t.card.b) * t.card.b;
    int checked = 0, off = 0;
    for (const FlipDigit* d : host->runtime().all<FlipDigit>()) {
      const ImageSet* set = host->images().get(d->shown_image());
      ASSERT_NE(set, nullptr);
      const Bitmap& art = set->frames[0];
      const int left = int(d->x - set->origin_x), top = int(d->y - set->origin_y);
      for (int y = 0; y < art.height; ++y) {
        for (int x = 0; x < art.width; ++x) {
          // The glyph and its anti-aliased edge are the texels that are not the card's white.
          const Rgba a = art.at(x, y);
          // Clear texels are not skipped, so what shows through them must be a shade of the card
          // colour too.
          if (a.a != 0 && !(a.r == 255 && a.g == 255 && a.b == 255)) continue;
          // The half added to each coordinate samples the middle of the pixel and not its corner.
          const Rgba p = host->canvas().pixel(left + x + 0.5, top + y + 0.5);
          // A black card has no direction to project onto; k is then 0 and the pixel itself must
          // be within 1.5 of black.
          const double k = cc > 0 ? (double(p.r) * t.card.r + double(p.g) * t.card.g + double(p.b) * t.card.b) / cc : 0;
          // A shade may be darker than the card but not brighter, apart from 0.01 for rounding,
          // and each channel may stray 1.5 from the exact multiple.
          const bool shade = k <= 1.01 && std::abs(p.r - k * t.card.r) <= 1.5 && std::abs(p.g - k * t.card.g) <= 1.5 &&
                             std::abs(p.b - k * t.card.b) <= 1.5;
          ++checked;
          // The count rises for each wrong pixel, but just the first five of a theme are printed,
          // as a bad theme could fail on thousands.
          if (!shade && off++ < 5)
            ADD_FAILURE() << "card pixel (" << left + x << ", " << top + y << ") is " << int(p.r) << ", " << int(p.g)
                          << ", " << int(p.b);
        }
      }
    }
    EXPECT_EQ(off, 0);
    // Guards against a loop that skipped nearly everything: more than 4 * 230 * 340 / 2 = 156400
    // pixels must have been compared.
    EXPECT_GT(checked, 4 * 230 * 340 / 2);
  }
}

}  // namespace
}  // namespace qv
