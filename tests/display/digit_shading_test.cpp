/*
 * Checks the recolouring of digit cards from the app's colour fields to the finished texel.
 * DigitShading turns the fields of a family into four parameter arrays; Params lays these out as
 * one block of 28 floats and runs color_replace_blend on single texels, so most tests need no
 * canvas. Ink and white are the two keys, replaced by the number colour and the card colour. Later
 * tests put whole bitmaps through the same path to look for leftover colour at the edges.
 */
#include "display/digit_shading.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "support/clock_fixture.h"

namespace qv {
namespace {

// The two key colours. The family test expects the same values in color_in, and the stub art is
// drawn with them, so they have to change together.
constexpr Rgba kInk{31, 35, 42, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

std::string str(Rgba c) {
  char text[40];
  std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
  return text;
}

// The largest difference in one channel, alpha included. The bytes are promoted to int before the
// subtraction, so a negative difference does not wrap.
int channel_gap(Rgba a, Rgba b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// Goes from a at t = 0 to b at t = 1 and makes the result opaque whatever the inputs' alpha.
// Halfway from ink to white is (143, 145, 149), the blue rounded up from 148.5.
Rgba mix(Rgba a, Rgba b, double t) {
  auto m = [t](int x, int y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

// The parameter block in the order the fragment function is given it: keys at 0, replacements at
// 8, tolerance at 16, blend at 20. One constructor takes hand-picked values, the other copies a
// built DigitShading.
struct Params {
  // The parentheses matter: braces around 28 and 0 would make a vector of two elements.
  std::vector<float> f = std::vector<float>(28, 0.0f);
  Params(Rgba out0, Rgba out1, std::array<float, 4> tol, bool smooth) {
    // Scales a colour to 0..1 and sets its alpha slot to 1, ignoring c.a.
    auto put = [this](int at, Rgba c) {
      f[at] = c.r / 255.0f;
      f[at + 1] = c.g / 255.0f;
      f[at + 2] = c.b / 255.0f;
      f[at + 3] = 1;
    };
    put(0, kInk);
    put(4, kWhite);
    put(8, out0);
    put(12, out1);
    std::copy(tol.begin(), tol.end(), f.begin() + 16);
    // Only the first of the eight blend values is used as a switch here; the rest stay 0.
    f[20] = smooth ? 1.0f : 0.0f;
  }
  explicit Params(const DigitShading& sh) {
    std::copy(sh.color_in.begin(), sh.color_in.end(), f.begin());
    std::copy(sh.color_out.begin(), sh.color_out.end(), f.begin() + 8);
    std::copy(sh.tolerance.begin(), sh.tolerance.end(), f.begin() + 16);
    std::copy(sh.blend.begin(), sh.blend.end(), f.begin() + 20);
  }
  Rgba operator()(Rgba texel) const { return color_replace_blend(texel, f.data()); }
};

TEST(DigitShading, FamiliesCarryTheirColoursTolerancesAndFlags) {
  AppState st;
  st.test_red2 = 51, st.test_green2 = 102, st.test_blue2 = 153;  // applied number
  st.test_red = 255, st.test_green = 0, st.test_blue = 204;      // applied card
  st.original_red2 = 10, st.original_green2 = 20, st.original_blue2 = 30;
  st.original_red = 40, st.original_green = 50, st.original_blue = 60;
  // Fields ending in 2 colour the number and go to the first replacement slot; the others colour
  // the card and go to the second.
  const std::array<float, 4> number = {51 / 255.f, 102 / 255.f, 153 / 255.f, 1}, card = {1, 0, 204 / 255.f, 1};
  const std::array<float, 4> pnumber = {10 / 255.f, 20 / 255.f, 30 / 255.f, 1}, pcard = {40 / 255.f, 50 / 255.f, 60 / 255.f, 1};
  struct Row {
    ShadingFamily family;
    // For Applied and Pending the colour tolerance is the number colour itself, so a red of 51
    // gives both an output and a tolerance of 0.2. Badge and PendingFlat have 1 throughout and
    // smooth mode off.
    std::array<float, 4> out0, out1, tol;
    float blend0;
  } rows[] = {
      {ShadingFamily::Applied, number, card, {51 / 255.f, 102 / 255.f, 153 / 255.f, 10}, 1},
      {ShadingFamily::Pending, pnumber, pcard, {10 / 255.f, 20 / 255.f, 30 / 255.f, 10}, 1},
      {ShadingFamily::Badge, number, card, {1, 1, 1, 1}, 0},
      {ShadingFamily::PendingFlat, pnumber, pcard, {1, 1, 1, 1}, 0},
  };
  const std::array<float, 8> in = {31 / 255.f, 35 / 255.f, 42 / 255.f, 1, 1, 1, 1, 1};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.family));
    DigitShading sh;
    sh.build(row.family, st);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(sh.color_in[i], in[i]);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(sh.color_out[i], row.out0[i]);
      EXPECT_FLOAT_EQ(sh.color_out[4 + i], row.out1[i]);
      EXPECT_FLOAT_EQ(sh.tolerance[i], row.tol[i]);
    }
    EXPECT_EQ(sh.blend, (std::array<float, 8>{row.blend0, 0, 0, 0, 0, 0, 0, 0}));
  }
}

// update() skips the rebuild while its colours stand, yet after any change of a colour the
// family reads (or of the family) it holds exactly what build() gives, and its serial moves
// exactly when the arrays did.
TEST(DigitShading, UpdateFollowsEveryColourTheFamilyReads) {
  using Field = double AppState::*;
  struct Step {
    ShadingFamily family;
    Field field;
    double value;
    bool arrays_change;
  } steps[] = {
      {ShadingFamily::Applied, nullptr, 0, true},  // the first update always builds
      {ShadingFamily::Applied, nullptr, 0, false},
      {ShadingFamily::Applied, &AppState::test_red2, 9, true},
      {ShadingFamily::Applied, &AppState::test_blue, 7, true},
      {ShadingFamily::Applied, &AppState::original_red, 5, false},  // not read by this family
      {ShadingFamily::Pending, nullptr, 0, true},
      {ShadingFamily::Pending, &AppState::original_green, 3, true},
      {ShadingFamily::Pending, &AppState::test_green, 3, false},
      {ShadingFamily::PendingFlat, nullptr, 0, true},
      {ShadingFamily::Badge, &AppState::test_green2, 1, true},
      {ShadingFamily::Badge, &AppState::test_green2, 1, false},
  };
  AppState st;
  DigitShading sh;
  unsigned serial = sh.serial();
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const Step& step = steps[i];
    // Steps build on one another: the state and sh carry over, and the field is written before
    // update() so that the update has to notice it.
    if (step.field != nullptr) st.*step.field = step.value;
    sh.update(step.family, st);
    DigitShading fresh;
    fresh.build(step.family, st);
    EXPECT_EQ(sh.color_in, fresh.color_in);
    EXPECT_EQ(sh.color_out, fresh.color_out);
    EXPECT_EQ(sh.tolerance, fresh.tolerance);
    EXPECT_EQ(sh.blend, fresh.blend);
    // Compared with the serial after the previous step, so a needless rebuild signal fails as well
    // as a missing one.
    EXPECT_EQ(sh.serial() != serial, step.arrays_change);
    serial = sh.serial();
  }
}

TEST(DigitShading, ProgramHasTheNamedParametersAndRegistersOnce) {
  Canvas canvas(0.25);
  const ShaderProgram* p = digit_shader(canvas);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, "shColorReplaceBlendExt");
  EXPECT_EQ(digit_shader(canvas), p);
  // Lengths are in floats and add up to the 28 that Params holds.
  const std::pair<const char*, int> params[] = {{"colorIn", 8}, {"colorOut", 8}, {"colorTolerance", 4}, {"blend", 8}};
  for (const auto& [name, length] : params) {
    SCOPED_TRACE(name);
    ShaderParam h = canvas.shader_param(p, name);
    EXPECT_TRUE(h.valid());
    EXPECT_EQ(h.length, length);
  }
}

TEST(DigitShading, FragmentRecoloursKeysMixesAndLeavesOtherColours) {
  const Rgba number{200, 0, 0, 255}, card{0, 0, 100, 255};
  const Params smooth(number, card, {0.1f, 0.1f, 0.1f, 10}, true);
  const Params plain(number, card, {0.1f, 0.1f, 0.1f, 10}, false);
  const Rgba half = mix(kInk, kWhite, 0.5);
  // Offsets from the ink are (10, -8, 12), under the 25.5 that 0.1 allows. Smooth mode adds them
  // to the number (200, 0, 0), and the negative green stops at 0, giving (210, 0, 12).
  const Rgba near_ink{41, 27, 54, 255};  // within 0.1 per channel of the ink, 15.6 off the ink-white line
  const Rgba other{200, 40, 40, 255};
  struct Row {
    const char* name;
    Rgba texel, smooth, plain;
  } rows[] = {
      {"ink", kInk, number, number},
      {"white", kWhite, card, card},
      {"50/50 mix", half, mix(number, card, 0.5), half},
      // Smooth mode moves a matched texel with its key; plain mode replaces it outright.
      {"near ink", near_ink, {210, 0, 12, 255}, number},
      {"unrelated", other, other, other},
      {"half-covered ink", {31, 35, 42, 128}, {200, 0, 0, 128}, {200, 0, 0, 128}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A gap of 1 leaves room for rounding between floats and bytes.
    EXPECT_LE(channel_gap(smooth(row.texel), row.smooth), 1) << str(smooth(row.texel));
    EXPECT_LE(channel_gap(plain(row.texel), row.plain), 1) << str(plain(row.texel));
  }
}

TEST(DigitShading, DefaultColoursLeaveEveryTexelAsDrawn) {
  DigitShading sh;
  sh.build(ShadingFamily::Applied, AppState{});
  const Params p(sh);
  std::vector<Rgba> texels = {kInk, kWhite, {0, 0, 0, 255}, {41, 27, 54, 255}, {128, 128, 128, 255}, {255, 0, 0, 77}};
  for (int i = 0; i <= 32; ++i) texels.push_back(mix(kInk, kWhite, i / 32.0));
  // Fixed multipliers taken modulo 256 scatter 64 colours over the range and give the same ones on
  // each run.
  for (int i = 0; i < 64; ++i) texels.push_back({uint8_t(i * 37 % 256), uint8_t(i * 91 % 256), uint8_t(i * 13 % 256), 255});
  for (Rgba t : texels) {
    SCOPED_TRACE(str(t));
    // Exact equality, with no allowance for rounding: the default theme must not alter the art at
    // all.
    EXPECT_EQ(p(t), t);
  }
}

TEST(DigitShading, PlainModeWithTheBadgeToleranceSortsTexelsToTheNearerKey) {
  AppState st;
  st.test_red2 = 255, st.test_green2 = 0, st.test_blue2 = 0;
  st.test_red = 0, st.test_green = 0, st.test_blue = 255;
  DigitShading sh;
  sh.build(ShadingFamily::Badge, st);
  const Params p(sh);
  // A tolerance of 1 spans the full channel range, so both keys accept the texel and the nearer
  // one decides: 0.3 of the way to white is still ink, 0.7 is white.
  EXPECT_EQ(p(mix(kInk, kWhite, 0.3)), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(p(mix(kInk, kWhite, 0.7)), (Rgba{0, 0, 255, 255}));
  // This texel is about 174 from ink and 351 from white, so it becomes the number colour; its
  // alpha of 64 is kept.
  EXPECT_EQ(p({200, 10, 10, 64}), (Rgba{255, 0, 0, 64}));
}

// Distance in 0..255 units from the segment between two colours.
double off_segment(Rgba c, Rgba a, Rgba b) {
  const double d[3] = {double(b.r - a.r), double(b.g - a.g), double(b.b - a.b)};
  const double r[3] = {double(c.r - a.r), double(c.g - a.g), double(c.b - a.b)};
  // The squared length is a divisor below, so the two end colours must differ.
  const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  // Clamping makes a colour beyond either end measure its distance to that end, not to the endless
  // line.
  const double s = std::clamp((r[0] * d[0] + r[1] * d[1] + r[2] * d[2]) / len2, 0.0, 1.0);
  double sum = 0;
  for (int i = 0; i < 3; ++i) sum += (r[i] - s * d[i]) * (r[i] - s * d[i]);
  return std::sqrt(sum);
}

// Every texel of a themed card lies on the line between the new colours: no fringe of the
// old ink or white survives at the anti-aliased edges.
void expect_themed_without_fringe(const Bitmap& bm, const Params& p, Rgba number, Rgba card, double slack) {
  int checked = 0;
  for (const Rgba& t : bm.pixels) {
    if (t.a == 0) continue;
    const Rgba out = p(t);
    ASSERT_LE(off_segment(out, number, card), slack) << "texel " << str(t) << " became " << str(out);
    ASSERT_EQ(out.a, t.a);
    ++checked;
  }
  // Fails a bitmap with no visible texels, which would otherwise pass without a single comparison.
  EXPECT_GT(checked, 0);
}

TEST(DigitShading, ThemedAntiAliasedDigitHasNoFringe) {
  // With red on black the distance from the segment is just the green and blue left over:
  // untouched ink would be about 55 off and untouched white about 361.
  const Rgba red{255, 0, 0, 255}, black{0, 0, 0, 255};
  AppState st;
  st.test_red2 = 255, st.test_green2 = 0, st.test_blue2 = 0;
  st.test_red = 0, st.test_green = 0, st.test_blue = 0;
  DigitShading sh;
  sh.build(ShadingFamily::Applied, st);
  const Params p(sh);

  // A ring of ink on a white card with rounded, transparent corners, 4x4 supersampled.
  Bitmap bm(60, 88);
  for (int y = 0; y < bm.height; ++y) {
    for (int x = 0; x < bm.width; ++x) {
      int ink = 0, inside = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const double fx = x + (sx + 0.5) / 4, fy = y + (sy + 0.5) / 4;
          // Clamping to the inner rectangle and allowing 8 units around it rounds the corners with
          // radius 8.
          const double cx = std::clamp(fx, 8.0, 52.0), cy = std::clamp(fy, 8.0, 80.0);
          if (std::hypot(fx - cx, fy - cy) > 8) continue;
          ++inside;
          // An ellipse with radii 20 and 32 about the card's centre; the ink is the band from 0.7
          // to 1 of it.
          const double r = std::hypot((fx - 30) / 20, (fy - 44) / 32);
          ink += r > 0.7 && r < 1.0;
        }
      }
      // The colour averages just the samples inside the card, while coverage goes into alpha, so
      // transparent corners do not tint the edge. With no sample inside, the test avoids dividing
      // by zero.
      Rgba c = mix(kWhite, kInk, inside ? double(ink) / inside : 0);
      c.a = static_cast<uint8_t>(inside * 255 / 16);
      bm.at(x, y) = c;
    }
  }
  expect_themed_without_fringe(bm, p, red, black, 2);

  const ImageLibrary& lib = testing::shared_art();
  for (int id = 0; id < 20; ++id) {
    SCOPED_TRACE("card set " + std::to_string(id));
    const ImageSet* set = lib.get(id);
    ASSERT_NE(set, nullptr);
    // The art may shade its cards slightly; a texel may keep up to the mix tolerance.
    for (const Bitmap& frame : set->frames) expect_themed_without_fringe(frame, p, red, black, 11);
  }
}

}  // namespace
}  // namespace qv
