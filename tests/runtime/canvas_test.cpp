#include "runtime/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "runtime/font.h"
#include "runtime/png.h"
#include "support/png_load.h"

namespace qv {
namespace {

constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};
constexpr uint32_t kWhiteBg = 0xffffff;
const char* const kRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

// A one-frame set of logical size w x h at `scale` pixels per unit; `paint` colours it by
// logical position.
std::shared_ptr<ImageSet> make_set(double w, double h, double scale, double ox, double oy,
                                   const std::function<Rgba(double, double)>& paint) {
  auto set = std::make_shared<ImageSet>();
  set->width = w, set->height = h, set->origin_x = ox, set->origin_y = oy, set->render_scale = scale;
  Bitmap b(int(w * scale), int(h * scale));
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) b.at(x, y) = paint((x + 0.5) / scale, (y + 0.5) / scale);
  set->frames.push_back(std::move(b));
  return set;
}
std::shared_ptr<ImageSet> solid(double w, double h, Rgba c, double scale = 1, double ox = 0, double oy = 0) {
  return make_set(w, h, scale, ox, oy, [c](double, double) { return c; });
}

std::string show(Rgba c) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d,%d,%d)", c.r, c.g, c.b);
  return text;
}
::testing::AssertionResult near_color(Rgba a, Rgba b) {
  constexpr int kTol = 2;
  if (std::abs(a.r - b.r) <= kTol && std::abs(a.g - b.g) <= kTol && std::abs(a.b - b.b) <= kTol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << show(a) << ", expected " << show(b);
}
#define EXPECT_COLOR(actual, expected) EXPECT_TRUE(near_color(actual, expected))

// Box of pixels that differ from the background, in pixels; empty when none do.
PixelBox ink_box(const Canvas& c, Rgba bg) {
  PixelBox b{c.pixel_width(), c.pixel_height(), 0, 0};
  for (int y = 0; y < c.pixel_height(); ++y)
    for (int x = 0; x < c.pixel_width(); ++x)
      if (!(c.pixels().at(x, y) == bg)) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
  return b.empty() ? PixelBox{} : b;
}

void frame(Canvas& c, const std::function<void(Canvas&)>& draw) {
  c.begin_frame();
  draw(c);
  c.finish_frame();
}

TEST(CanvasImage, PlacementScaleRotationMirrorAtEveryRenderScale) {
  // Left half red, right half blue, 20 x 10 logical, origin at its top-left.
  struct Row {
    const char* name;
    double xs, ys, rot;
    double red_x, red_y, blue_x, blue_y, empty_x, empty_y;
  };
  const Row rows[] = {
      {"plain", 1, 1, 0, 105, 205, 115, 205, 121, 205},
      {"scaled", 2, 2, 0, 110, 215, 130, 215, 141, 205},
      {"mirrored", -1, 1, 0, 95, 205, 85, 205, 101, 205},
      {"turned 90 ccw", 1, 1, 90, 105, 195, 105, 185, 105, 205},
      {"turned 180", 1, 1, 180, 95, 195, 85, 195, 105, 205},
  };
  for (double scale : {1.0, 2.0}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + " at render scale " + std::to_string(scale));
      Canvas c(scale);
      c.set_background(kWhiteBg);
      auto set = make_set(20, 10, scale, 0, 0, [](double x, double) { return x < 10 ? kRed : kBlue; });
      frame(c, [&](Canvas& cv) { cv.draw_image(set.get(), 0, 100, 200, row.xs, row.ys, row.rot); });
      EXPECT_COLOR(c.pixel(row.red_x, row.red_y), kRed);
      EXPECT_COLOR(c.pixel(row.blue_x, row.blue_y), kBlue);
      EXPECT_COLOR(c.pixel(row.empty_x, row.empty_y), kWhite);
    }
  }
}

TEST(CanvasImage, OriginLandsOnThePositionAndPixelsMapOneToOne) {
  Canvas c(2.0);
  c.set_background(0);
  auto set = solid(10, 10, kRed, 2.0, 5, 5);
  frame(c, [&](Canvas& cv) { cv.draw_image(set.get(), 0, 100, 100); });
  EXPECT_EQ(ink_box(c, kBlack), (PixelBox{190, 190, 210, 210}));
  // Art made at another scale keeps its logical size.
  auto coarse = solid(10, 10, kRed, 1.0, 5, 5);
  frame(c, [&](Canvas& cv) { cv.draw_image(coarse.get(), 0, 100, 100); });
  EXPECT_EQ(ink_box(c, kBlack), (PixelBox{190, 190, 210, 210}));
}

TEST(CanvasImage, AbsurdValuesDrawSafely) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  Canvas c(1.0);
  ASSERT_TRUE(c.set_font_file(kRoboto));
  auto set = solid(10, 10, kRed);
  auto empty = std::make_shared<ImageSet>();
  frame(c, [&](Canvas& cv) {
    for (double v : {nan, inf, -inf, 1e300, -1e300, 0.0}) {
      cv.draw_image(set.get(), 0, v, 10, 1, 1, 0);
      cv.draw_image(set.get(), 0, 10, 10, v, 1, v);
      cv.draw_image(set.get(), 0, 10, 10, 1, 1, 0, {255, 255, 255, 255}, v);
      cv.draw_image_part(set.get(), 0, {v, 0, v, 5}, 10, 10, 1, v);
      cv.fill_rect({v, 0, 10, v}, kBlue);
      cv.outline_rect({0, 0, 50, 50}, kBlue, v);
      cv.set_font_size(v);
      cv.draw_text(v, 10, "text", v, v);
      cv.set_font_size(20);
      cv.draw_text(10, 10, "text", v, v);
    }
    cv.draw_image(set.get(), 5, 10, 10);
    cv.draw_image(set.get(), -1, 10, 10);
    cv.draw_image(empty.get(), 0, 10, 10);
    cv.draw_image(nullptr, 0, 10, 10);
    cv.draw_text(10, 10, "\xff\xfe broken \xe2\x82", 0.001);
  });
  SUCCEED();
}

TEST(CanvasImage, AlphaTintAndPartialDraws) {
  Canvas c(1.0);
  c.set_background(kWhiteBg);
  auto white = solid(10, 10, kWhite);
  auto halves = make_set(10, 20, 1, 0, 0, [](double, double y) { return y < 10 ? kRed : kBlue; });
  frame(c, [&](Canvas& cv) {
    cv.draw_image(halves.get(), 0, 0, 0, 1, 1, 0, {255, 255, 255, 255}, 0.5);
    cv.draw_image(white.get(), 0, 20, 0, 1, 1, 0, {0, 255, 0, 255});
    // The lower half, squashed to half its height.
    cv.draw_image_part(halves.get(), 0, {0, 10, 10, 10}, 40, 0, 1, 0.5);
  });
  EXPECT_COLOR(c.pixel(5, 5), (Rgba{255, 128, 128, 255}));
  EXPECT_COLOR(c.pixel(5, 15), (Rgba{128, 128, 255, 255}));
  EXPECT_COLOR(c.pixel(25, 5), (Rgba{0, 255, 0, 255}));
  EXPECT_COLOR(c.pixel(45, 2), kBlue);
  EXPECT_COLOR(c.pixel(45, 6), kWhite);
}

Rgba red_to_param(Rgba texel, const float* params) {
  if (texel.r == 255 && texel.g == 0) return {0, static_cast<uint8_t>(params[0] * 255), 0, texel.a};
  return texel;
}

TEST(CanvasImage, ShaderRecoloursEachTexelWithTheParametersOfItsDraw) {
  Canvas c(1.0);
  c.set_background(kWhiteBg);
  c.register_shader({"swap", {{"level", 1}, {"unused", 3}}, &red_to_param});
  const ShaderProgram* sh = c.find_shader("swap");
  ASSERT_NE(sh, nullptr);
  const ShaderParam level = c.shader_param(sh, "level");
  ASSERT_TRUE(level.valid());
  auto red = solid(10, 10, kRed);
  frame(c, [&](Canvas& cv) {
    cv.set_shader(sh);
    const float full = 1.0f, half = 0.5f;
    cv.set_shader_param(level, &full, 1);
    cv.draw_image(red.get(), 0, 0, 0, 2, 2);  // scaled: sampled path
    cv.set_shader_param(level, &half, 1);
    cv.draw_image(red.get(), 0, 40, 0);
    cv.set_shader(nullptr);
    cv.draw_image(red.get(), 0, 60, 0);
  });
  EXPECT_COLOR(c.pixel(10, 10), (Rgba{0, 255, 0, 255}));
  EXPECT_COLOR(c.pixel(45, 5), (Rgba{0, 128, 0, 255}));
  EXPECT_COLOR(c.pixel(65, 5), kRed);
}

// Art drawn off the screen (the hidden rows of a long list) is never shaded: nothing of it
// is painted, so nothing of it may cost a texture.
std::atomic<int> g_shaded{0};
Rgba count_shading(Rgba texel, const float*) {
  ++g_shaded;
  return texel;
}
// The cache knows art by address and keeps what it learnt of it across frames: a set made
// where a gone one was, its texels where the gone one's were, is drawn with its own texels.
TEST(CanvasImage, ArtMadeWhereGoneArtWasIsDrawnAsItIs) {
  Canvas c(1);
  c.set_background(kWhiteBg);
  alignas(ImageSet) unsigned char room[sizeof(ImageSet)];
  ImageSet* red = new (room) ImageSet(*solid(4, 4, kRed));
  c.begin_frame();
  c.draw_image(red, 0, 0, 0);
  c.finish_frame();
  EXPECT_COLOR(c.pixels().at(1, 1), kRed);

  std::vector<Rgba> texels = std::move(red->frames[0].pixels);
  const Rgba* const at = texels.data();
  red->~ImageSet();
  std::fill(texels.begin(), texels.end(), kBlue);
  ImageSet* blue = new (room) ImageSet(*solid(4, 4, kBlue));
  blue->frames[0].pixels = std::move(texels);
  ASSERT_EQ(static_cast<void*>(blue), static_cast<void*>(red));
  ASSERT_EQ(blue->frames[0].pixels.data(), at);
  c.begin_frame();
  c.draw_image(blue, 0, 10, 0);  // moved, so drawn anew
  c.finish_frame();
  EXPECT_COLOR(c.pixels().at(11, 1), kBlue);
  blue->~ImageSet();
}

TEST(CanvasImage, ArtOffTheScreenIsNotShaded) {
  Canvas c(1.0);
  c.register_shader({"count", {}, &count_shading});
  auto art = make_set(40, 30, 1, 0, 0, [](double x, double) { return Rgba{uint8_t(x * 6), 80, 80, 255}; });
  g_shaded = 0;
  for (int f = 0; f < 2; ++f)
    frame(c, [&](Canvas& cv) {
      cv.set_shader(cv.find_shader("count"));
      cv.draw_image(art.get(), 0, 100, 2000 + f);
      cv.draw_image_part(art.get(), 0, {0, 0, 40, 15}, -500 - f, 100);
      cv.draw_image_plate(art.get(), 0, {0, 0, 40, 15}, 1500 + f, 100, 40, 110, 30);
      cv.set_shader(nullptr);
    });
  EXPECT_EQ(g_shaded, 0);
}

TEST(CanvasRect, FillOutlineAlphaAndFractionalEdges) {
  Canvas c(1.0);
  c.set_background(kWhiteBg);
  frame(c, [&](Canvas& cv) {
    cv.fill_rect({10, 10, 20, 20}, kBlue);
    cv.outline_rect({50, 10, 20, 20}, kRed, 2);
    cv.fill_rect({100, 10, 10, 10}, {0, 0, 0, 128});
    cv.fill_rect({120.5, 10, 10, 10}, kBlack);
  });
  EXPECT_COLOR(c.pixel(10, 10), kBlue);
  EXPECT_COLOR(c.pixel(29, 29), kBlue);
  EXPECT_COLOR(c.pixel(30, 30), kWhite);
  EXPECT_COLOR(c.pixel(51, 20), kRed);
  EXPECT_COLOR(c.pixel(68, 28), kRed);
  EXPECT_COLOR(c.pixel(60, 20), kWhite);
  EXPECT_COLOR(c.pixel(105, 15), (Rgba{127, 127, 127, 255}));
  EXPECT_COLOR(c.pixel(120, 15), (Rgba{128, 128, 128, 255}));
  EXPECT_COLOR(c.pixel(125, 15), kBlack);
  EXPECT_COLOR(c.pixel(130, 15), (Rgba{128, 128, 128, 255}));
}

struct CanvasText : ::testing::Test {
  Canvas c{1.0};
  void SetUp() override {
    c.set_background(kWhiteBg);
    ASSERT_TRUE(c.set_font_file(kRoboto));
    c.set_text_color(kRed);
    c.set_font_size(40);
  }
};

TEST_F(CanvasText, CentredTextInksInItsColourAroundX) {
  c.set_text_align(TextAlign::Center);
  frame(c, [](Canvas& cv) { cv.draw_text(640, 300, "Hello"); });
  const PixelBox ink = ink_box(c, kWhite);
  ASSERT_FALSE(ink.empty());
  EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 640, 3);
  EXPECT_NEAR(ink.x1 - ink.x0, c.text_width("Hello"), 6);
  EXPECT_GE(ink.y0, 300);
  EXPECT_LE(ink.y1, 350);
  int solid_ink = 0;
  for (int y = ink.y0; y < ink.y1; ++y)
    for (int x = ink.x0; x < ink.x1; ++x) solid_ink += c.pixels().at(x, y) == kRed;
  EXPECT_GT(solid_ink, 50);
}

TEST_F(CanvasText, WrappingAddsLinesAndTurningStandsTheTextUp) {
  const std::string text = "wrap these words please";
  frame(c, [&](Canvas& cv) { cv.draw_text(100, 100, text); });
  const PixelBox flat = ink_box(c, kWhite);
  frame(c, [&](Canvas& cv) { cv.draw_text(100, 100, text, 150); });
  const PixelBox wrapped = ink_box(c, kWhite);
  EXPECT_GT(wrapped.y1 - wrapped.y0, 2 * (flat.y1 - flat.y0));
  EXPECT_LE(wrapped.x1 - wrapped.x0, 152);
  frame(c, [&](Canvas& cv) { cv.draw_text(300, 500, text, -1, 90); });
  const PixelBox turned = ink_box(c, kWhite);
  EXPECT_NEAR(turned.y1 - turned.y0, flat.x1 - flat.x0, 4);
  EXPECT_LE(turned.y1, 502);  // the text runs upwards from its anchor
}

TEST(CanvasFont, Utf8DecodingReplacesMalformedBytes) {
  struct Row {
    const char* bytes;
    std::u32string expected;
  };
  const Row rows[] = {
      {"a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", U"a\u00e9\u20ac\U0001F600"},
      {"\xff", U"\uFFFD"},
      {"x\xe2\x82", U"x\uFFFD\uFFFD"},        // truncated
      {"\xc0\xaf", U"\uFFFD\uFFFD"},          // overlong
      {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes);
    EXPECT_EQ(decode_utf8(row.bytes), row.expected);
  }
}

TEST(CanvasFont, MissingOrBadFontDrawsNothingAndKeepsTheOldOne) {
  Canvas c(1.0);
  c.set_background(kWhiteBg);
  frame(c, [](Canvas& cv) { cv.draw_text(10, 10, "no font yet"); });
  EXPECT_TRUE(ink_box(c, kWhite).empty());
  EXPECT_EQ(c.text_width("abc"), 0);
  const std::string junk = ::testing::TempDir() + "/junk.ttf";
  std::ofstream(junk) << "definitely not a font file, only some bytes of text";
  EXPECT_FALSE(c.set_font_file(junk));
  EXPECT_FALSE(c.set_font_file("/nonexistent/font.ttf"));
  ASSERT_TRUE(c.set_font_file(kRoboto));
  const double w = c.text_width("abc");
  EXPECT_GT(w, 0);
  EXPECT_FALSE(c.set_font_file(junk));
  EXPECT_EQ(c.text_width("abc"), w);
  std::remove(junk.c_str());
}

TEST(CanvasDiff, UnchangedListCostsNothing) {
  Canvas c(1.0);
  auto set = solid(10, 10, kRed);
  auto draw = [&](Canvas& cv) {
    cv.draw_image(set.get(), 0, 10, 10);
    cv.fill_rect({50, 50, 5, 5}, kBlue);
  };
  c.begin_frame();
  draw(c);
  EXPECT_TRUE(c.finish_frame());
  const uint64_t frames = c.rasterised_frames();
  c.begin_frame();
  draw(c);
  EXPECT_FALSE(c.finish_frame());
  EXPECT_TRUE(c.dirty_rects().empty());
  EXPECT_EQ(c.rasterised_frames(), frames);
}

// The diff compares commands as blocks of bytes first: any one field changed alone makes a
// command differ, and a zero of the other sign (other bits, the same value) does not.
TEST(CanvasDiff, EveryFieldOfACommandCounts) {
  static const ImageSet other_set;
  static const ShaderProgram other_shader;
  using Edit = std::function<void(DrawCommand&)>;
  const std::pair<const char*, Edit> edits[] = {
      {"kind", [](DrawCommand& c) { c.kind = DrawCommand::Kind::ImagePart; }},
      {"image", [](DrawCommand& c) { c.image = &other_set; }},
      {"frame", [](DrawCommand& c) { c.frame = 1; }},
      {"src", [](DrawCommand& c) { c.src.h = 3; }},
      {"x", [](DrawCommand& c) { c.x += 0.25; }},
      {"y", [](DrawCommand& c) { c.y = -1; }},
      {"xscale", [](DrawCommand& c) { c.xscale = 2; }},
      {"yscale", [](DrawCommand& c) { c.yscale = 2; }},
      {"rotation", [](DrawCommand& c) { c.rotation = 90; }},
      {"y1", [](DrawCommand& c) { c.y1 = 1; }},
      {"w0", [](DrawCommand& c) { c.w0 = 1; }},
      {"w1", [](DrawCommand& c) { c.w1 = 1; }},
      {"tint", [](DrawCommand& c) { c.tint.g = 7; }},
      {"alpha", [](DrawCommand& c) { c.alpha = 0.5f; }},
      {"shader", [](DrawCommand& c) { c.shader = &other_shader; }},
      {"last shader float", [](DrawCommand& c) { c.shader_params[kMaxShaderFloats - 1] = 1; }},
      {"rect", [](DrawCommand& c) { c.rect.left = 4; }},
      {"color", [](DrawCommand& c) { c.color.a = 0; }},
      {"thickness", [](DrawCommand& c) { c.thickness = 2; }},
      {"text", [](DrawCommand& c) { c.text.back() = '9'; }},
      {"font", [](DrawCommand& c) { c.font = reinterpret_cast<const Font*>(&other_set); }},
      {"font_size", [](DrawCommand& c) { c.font_size = 12; }},
      {"wrap_width", [](DrawCommand& c) { c.wrap_width = 100; }},
      {"align", [](DrawCommand& c) { c.align = TextAlign::Center; }},
  };
  DrawCommand base;
  base.text = "8";
  base.x = 0;
  for (const auto& [field, edit] : edits) {
    DrawCommand changed = base;
    edit(changed);
    EXPECT_FALSE(changed == base) << field;
    EXPECT_FALSE(base == changed) << field;
    EXPECT_TRUE(DrawCommand(changed) == changed) << field;
  }
  DrawCommand negative_zero = base;
  negative_zero.x = -0.0;
  negative_zero.shader_params[3] = -0.0f;
  EXPECT_TRUE(negative_zero == base);
}

TEST(CanvasDiff, OnlyTheChangedCommandsAreaIsRepainted) {
  auto set = solid(10, 10, kRed), next = solid(10, 10, kBlue);
  const std::function<void(Canvas&)> before = [&](Canvas& cv) {
    cv.draw_image(set.get(), 0, 100, 100);
    cv.draw_image(set.get(), 0, 600, 300);
    cv.draw_image(set.get(), 0, 1100, 600);
  };
  struct Row {
    const char* name;
    std::function<void(Canvas&)> after;
    PixelBox must_cover;  // pixels at scale 1
    PixelBox must_miss{};
  };
  const Row rows[] = {
      {"moved in the middle",
       [&](Canvas& cv) {
         cv.draw_image(set.get(), 0, 100, 100);
         cv.draw_image(set.get(), 0, 620, 300);
         cv.draw_image(set.get(), 0, 1100, 600);
       },
       {600, 300, 630, 310}},
      {"grown at the end", [&](Canvas& cv) { before(cv), cv.fill_rect({640, 10, 10, 10}, kBlue); }, {640, 10, 650, 20}},
      {"inserted in the middle",
       [&](Canvas& cv) {
         cv.draw_image(set.get(), 0, 100, 100);
         cv.fill_rect({640, 10, 10, 10}, kBlue);
         cv.draw_image(set.get(), 0, 600, 300);
         cv.draw_image(set.get(), 0, 1100, 600);
       },
       {640, 10, 650, 20}},
      {"shrunk at the end",
       [&](Canvas& cv) {
         cv.draw_image(set.get(), 0, 100, 100);
         cv.draw_image(set.get(), 0, 600, 300);
       },
       {1100, 600, 1110, 610}},
      // As a flip starts: the next card's top half over the card's, its own lower half in
      // place (the same pixels), a shade over part of that.
      {"split into halves",
       [&](Canvas& cv) {
         cv.draw_image(set.get(), 0, 100, 100);
         cv.draw_image_part(next.get(), 0, {0, 0, 10, 5}, 600, 300);
         cv.draw_image_part(set.get(), 0, {0, 5, 10, 5}, 600, 305);
         cv.fill_rect({600, 306, 10, 1}, {0, 0, 0, 90});
         cv.draw_image(set.get(), 0, 1100, 600);
       },
       {600, 300, 610, 307}, {600, 307, 610, 310}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Canvas c(1.0);
    frame(c, before);
    c.begin_frame();
    row.after(c);
    EXPECT_TRUE(c.finish_frame());
    PixelBox all;
    for (const PixelBox& b : c.dirty_rects()) all = united(all, b);
    EXPECT_EQ(intersected(all, row.must_cover), row.must_cover);
    EXPECT_TRUE(intersected(all, row.must_miss).empty());
    EXPECT_LT(all.area(), 60 * 30);
    Canvas fresh(1.0);
    frame(fresh, row.after);
    EXPECT_EQ(c.pixels().pixels, fresh.pixels().pixels);
  }
}

TEST(CanvasDiff, DirtyBoxesStayOnTheFramebuffer) {
  // Presenters upload the boxes as they come: none may reach past the pixels, even for
  // draws that hang off every edge, and none may be empty.
  auto set = solid(300, 200, kRed);
  for (double scale : {1.0, 1.5, 3.0}) {
    SCOPED_TRACE(scale);
    Canvas c(scale);
    frame(c, [](Canvas&) {});
    for (int f = 0; f < 4; ++f) {
      c.begin_frame();
      c.draw_image(set.get(), 0, -150.3 + f, -90.7, 1.1, 0.9, f * 30.0);
      c.draw_image(set.get(), 0, 1200.6 - f, 650.2);
      c.fill_rect({-20, 300, 40.5 + f, 30}, kBlue);
      c.outline_rect({1270.5, -5, 30, 10.0 + f}, kBlue, 2);
      c.finish_frame();
      ASSERT_FALSE(c.dirty_rects().empty());
      for (const PixelBox& b : c.dirty_rects()) {
        EXPECT_FALSE(b.empty());
        EXPECT_EQ(intersected(b, PixelBox{0, 0, c.pixel_width(), c.pixel_height()}), b)
            << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1;
      }
    }
  }
}

TEST(CanvasDiff, IncrementalFramesMatchAFullRepaint) {
  auto set = make_set(40, 30, 1, 20, 15, [](double x, double y) { return Rgba{uint8_t(x * 6), uint8_t(y * 8), 90, 200}; });
  Canvas c(1.0);
  c.set_background(0x203040);
  for (int f = 0; f < 12; ++f) {
    SCOPED_TRACE(f);
    auto draw = [&](Canvas& cv) {
      cv.fill_rect({0, 0, 200, 200}, {10, 200, 10, 255});
      for (int i = 0; i < 5; ++i) {
        const double x = 100 + i * 150 + (i == f % 5 ? f * 7 : 0);
        cv.draw_image(set.get(), 0, x, 300 + i * 20, 1 + 0.1 * i, 1, f * 10.0 * (i % 2));
      }
      if (f % 3 == 0) cv.outline_rect({300, 100, 50.0 + f, 40}, kRed, 3);
    };
    frame(c, draw);
    Canvas fresh(1.0);
    fresh.set_background(0x203040);
    frame(fresh, draw);
    ASSERT_EQ(c.pixels().pixels, fresh.pixels().pixels);
  }
}

// A repaint larger than the caches lays flat art from its stretches: the same pixels as
// from its texels, for cards drawn whole, as halves and scaled, beside translucent art,
// over other draws and partly off the screen; and frames repainted in small boxes (from
// the texels) after it match it. At scale 2 the rows ahead are asked for too.
TEST(CanvasDiff, LargeRepaintsFromStretchesLayWhatTheTexelsLay) {
  // A card: rounded corners and a bar across it, edges antialiased, a clear margin.
  auto card_art = [](double w, double h) {
    return [w, h](double x, double y) {
      const double r = 6, cx = std::clamp(x, r + 2, w - r - 2), cy = std::clamp(y, r + 2, h - r - 2);
      const double out = std::hypot(x - cx, y - cy) - r;  // past the rounded edge
      const double cover = std::clamp(0.5 - out, 0.0, 1.0);
      const bool bar = std::abs(y - h / 2) < 5 && x > w / 4 && x < 3 * w / 4;
      const bool stroke = std::abs(x - w / 2) < 3.3 && y > h / 5 && y < 4 * h / 5;
      Rgba c = bar ? Rgba{240, 200, 40, 255} : stroke ? Rgba{20, 20, 20, 255} : Rgba{30, 60, 170, 255};
      const auto a = uint8_t(std::lround(255 * cover));
      return Rgba{uint8_t(c.r * a / 255), uint8_t(c.g * a / 255), uint8_t(c.b * a / 255), a};
    };
  };
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    auto card = make_set(150, 220, scale, 0, 0, card_art(150, 220));
    auto wide = make_set(400, 90, scale, 0, 0, card_art(400, 90));
    auto glass = make_set(60, 60, scale, 0, 0, [](double x, double y) {
      const auto a = uint8_t(40 + int(x + y) % 120);
      return Rgba{a, uint8_t(a / 2), 0, a};
    });
    Canvas packed(scale), plain(scale), small(scale);
    for (Canvas* cv : {&packed, &plain, &small}) cv->set_background(0x102030);
    plain.pack_art(false);
    for (int f = 0; f < 6; ++f) {
      SCOPED_TRACE(testing::Message() << "frame " << f);
      auto draw = [&](Canvas& cv) {
        cv.fill_rect({40, 40, 300, 120}, {200, 30, 30, 255});
        cv.draw_image(card.get(), 0, 100 + f, 60);  // over the fill
        cv.draw_image(card.get(), 0, 420, 300 - 0.5 * f);
        cv.draw_image_part(card.get(), 0, {0, 110, 150, 110}, 600, 410);  // a lower half
        cv.draw_image(card.get(), 0, 800, 100, 1.5, 1.5);  // a scaled copy
        cv.draw_image(wide.get(), 0, 1000 - 3 * f, 620);  // partly off the screen
        cv.draw_image(card.get(), 0, 620, 100, 1, 1, 0, {255, 255, 255, 255}, 0.5);  // faded: blended
        cv.draw_image(glass.get(), 0, 450 + f, 320);  // translucent, over a card
        cv.draw_image(glass.get(), 0, 50, 500);
      };
      for (Canvas* cv : {&packed, &plain}) {
        cv->repaint_all();
        frame(*cv, draw);
      }
      ASSERT_EQ(packed.pixels().pixels, plain.pixels().pixels);
      frame(small, draw);  // repainted in boxes after the first frame
      ASSERT_EQ(small.pixels().pixels, packed.pixels().pixels);
    }
  }
}

// A fold's shadow kept ahead (the bands over the card half under them) lays exactly what
// the bands lay over the half, at fractional band edges and card places, at several
// scales; a half with a draw under it, which the kept pixels never saw, is drawn directly.
TEST(CanvasDiff, KeptShadowsLayWhatTheBandsLayOverTheHalf) {
  std::mt19937 rng(7);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  for (double scale : {1.0, 1.5, 2.0}) {
    auto card = make_set(80, 120, scale, 0, 0, [](double x, double y) {
      const double edge = std::min({x, 80 - x, y, 120 - y});  // antialiased sides, a digit's stroke
      const auto a = uint8_t(std::clamp(edge * 200.0, 0.0, 255.0));
      const bool stroke = std::abs(x - 40) < 6 && y > 20 && y < 100;
      const Rgba c = stroke ? Rgba{230, 230, 220, 255} : Rgba{40, 44, 52, 255};
      return Rgba{uint8_t(c.r * a / 255), uint8_t(c.g * a / 255), uint8_t(c.b * a / 255), a};
    });
    for (int trial = 0; trial < 12; ++trial) {
      const double x = 200 + std::round(uniform(0, 40)) + (trial % 3) * 0.5 / scale, y = 150 + std::round(uniform(0, 30));
      const double top = y + 60 + uniform(0, 8), band = uniform(0.2, 2.5);
      const int count = 4 + trial % 9;
      uint8_t alphas[12];
      for (int k = 0; k < count; ++k) alphas[k] = uint8_t(rng() % 256);
      const bool under = trial % 4 == 3;  // a fill under the half's translucent edge
      SCOPED_TRACE(testing::Message() << "scale " << scale << " trial " << trial);
      auto fold = [&](Canvas& cv) {
        cv.draw_image_part(card.get(), 0, {0, 60, 80, 60}, x, y + 60);
        cv.fill_bands({x, top, 80, band}, count, {0, 0, 0, 0}, alphas);
      };
      Canvas kept(scale), direct(scale);
      direct.keep_plates(false);
      for (Canvas* cv : {&kept, &direct}) {
        cv->set_background(0x203040);
        frame(*cv, [&](Canvas& c) {
          c.draw_image(card.get(), 0, x, y);
          c.begin_ahead();
          fold(c);
          c.end_ahead();
        });
        frame(*cv, [&](Canvas& c) {
          if (under) c.fill_rect({x - 2, top, 6, 20}, kRed);
          c.draw_image_part(card.get(), 0, {0, 0, 80, 60}, x, y);
          fold(c);
        });
      }
      ASSERT_EQ(kept.pixels().pixels, direct.pixels().pixels);
    }
  }
}

// Damage is the pixels each draw lays, not a padded box: each kind moved alone by quarters
// of a pixel (halves land on the rounding's edge), at several scales, with plates kept and
// drawn directly, matches a full repaint.
TEST(CanvasDiff, TightDamageStillCoversEveryKind) {
  auto card = make_set(40, 30, 1, 0, 0, [](double x, double y) {
    return Rgba{uint8_t(40 + x * 5), uint8_t(y * 8), 90, uint8_t(x < 2 || y > 28 ? 120 : 255)};
  });
  const uint8_t alphas[] = {30, 90, 160, 255};
  for (double scale : {1.0, 1.5}) {
    auto at_scale = make_set(40, 30, scale, 0, 0, [](double x, double y) { return Rgba{200, uint8_t(y * 8), uint8_t(x * 6), 255}; });
    const std::function<void(Canvas&, double)> kinds[] = {
        [&](Canvas& cv, double d) { cv.draw_image(at_scale.get(), 0, 100 + d, 100 - d); },
        [&](Canvas& cv, double d) { cv.draw_image(card.get(), 0, 300.5 + d, 80.5 - d); },
        [&](Canvas& cv, double d) { cv.draw_image_part(at_scale.get(), 0, {0, 15, 40, 15}, 400 - d, 200 + d); },
        [&](Canvas& cv, double d) {
          cv.draw_image_plate(card.get(), 0, {0, 0, 40, 15}, 520.5 + d, 300 + d, 40, 312.25 - d, 30 + d);
        },
        [&](Canvas& cv, double d) { cv.draw_image_plate(at_scale.get(), 0, {0, 15, 40, 15}, 620 - d, 340 - d, 36 - d, 326, 40); },
        [&](Canvas& cv, double d) { cv.fill_bands({700 + d, 400.3 - d, 50.5, 2.25 + 0.5 * d}, 4, kRed, alphas); },
        [&](Canvas& cv, double d) { cv.fill_rect({800.5 - d, 100.25 + d, 10.5 + d, 7}, kBlue); },
        [&](Canvas& cv, double d) { cv.outline_rect({900 + d, 100 - d, 30, 20.5}, kWhite, 1.5); },
    };
    constexpr int kKinds = sizeof kinds / sizeof kinds[0];
    for (bool kept : {true, false}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << (kept ? " kept" : " direct"));
      Canvas c(scale), full(scale);
      for (Canvas* cv : {&c, &full}) cv->keep_plates(kept), cv->set_background(0x203040);
      double offset[kKinds] = {};
      for (int f = 0; f < 4 * kKinds; ++f) {
        SCOPED_TRACE(testing::Message() << "kind " << f % kKinds << " by " << offset[f % kKinds] + 0.25);
        offset[f % kKinds] += 0.25;
        auto draw = [&](Canvas& cv) {
          for (int k = 0; k < kKinds; ++k) kinds[k](cv, offset[k]);
        };
        frame(c, draw);
        full.repaint_all();
        frame(full, draw);
        ASSERT_EQ(c.pixels().pixels, full.pixels().pixels);
      }
    }
  }
}

// A draw's pixels are clipped to its bounds: bounds one pixel short would cut a column off
// every frame, full repaints included. Each kind alone, at quarters of a pixel, inks the
// pixels its own sums give.
TEST(CanvasDiff, EachKindInksWhatItLaysUncut) {
  const uint8_t alphas[] = {255, 255, 255};
  for (double scale : {1.0, 1.5}) {
    auto set = solid(40, 30, kRed, scale);
    Canvas c(scale);
    c.set_background(0x000000);
    auto ink = [&](const PixelBox& window) {
      PixelBox b{window.x1, window.y1, window.x0, window.y0};
      for (int y = window.y0; y < window.y1; ++y)
        for (int x = window.x0; x < window.x1; ++x)
          if (!(c.pixels().at(x, y) == kBlack)) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
      return b;
    };
    auto px = [&](double v) { return int(std::floor(v * scale)); };
    auto px_up = [&](double v) { return int(std::ceil(v * scale)); };
    auto rounded = [&](double v) { return int(std::round(v * scale)); };
    const int w = int(40 * scale), h = int(30 * scale);
    for (int q = 0; q < 4; ++q) {
      const double d = 0.25 * q / scale;  // a quarter pixel at a time
      SCOPED_TRACE(testing::Message() << "scale " << scale << " by " << d);
      struct Case {
        const char* name;
        std::function<void(Canvas&)> draw;
        PixelBox expect;
      };
      const Case cases[] = {
          {"image", [&](Canvas& cv) { cv.draw_image(set.get(), 0, 100 + d, 100 - d); },
           {rounded(100 + d), rounded(100 - d), rounded(100 + d) + w, rounded(100 - d) + h}},
          {"image part", [&](Canvas& cv) { cv.draw_image_part(set.get(), 0, {0, 10, 40, 10}, 100 - d, 100 + d); },
           {rounded(100 - d), rounded(100 + d), rounded(100 - d) + w, rounded(100 + d) + h / 3}},
          {"fill", [&](Canvas& cv) { cv.fill_rect({100.5 - d, 100.25 + d, 10.5 + d, 7}, kRed); },
           {px(100.5 - d), px(100.25 + d), px_up(111 - d + d), px_up(107.25 + d)}},
          {"outline", [&](Canvas& cv) { cv.outline_rect({100 + d, 100 - d, 30, 20.5}, kRed, 1.5); },
           {px(100 + d), px(100 - d), px_up(130 + d), px_up(120.5 - d)}},
          {"bands", [&](Canvas& cv) { cv.fill_bands({100 + d, 100.3 - d, 50.5, 2.25 + d}, 3, kRed, alphas); },
           {px(100 + d), px(100.3 - d), px_up(150.5 + d), px_up(100.3 - d + 3 * (2.25 + d))}},
      };
      for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        frame(c, k.draw);
        EXPECT_EQ(ink({0, 0, px_up(200), px_up(200)}), k.expect);
      }
      // A plate inks its rows top to bottom and its widest row edge to edge.
      frame(c, [&](Canvas& cv) { cv.draw_image_plate(set.get(), 0, {0, 0, 40, 15}, 120.5 + d, 100 + d, 40, 112.25 - d, 30 + d); });
      const PixelBox plate = ink({0, 0, px_up(200), px_up(200)});
      EXPECT_EQ(plate.y0, px(100 + d));
      EXPECT_EQ(plate.y1, px_up(112.25 - d));
      EXPECT_EQ(plate.x0, px(100.5 + d));
      EXPECT_EQ(plate.x1, px_up(140.5 + d));
    }
  }
}

// Commands come, go and change anywhere in the list, overlapping, while others keep their
// place: every frame matches a full repaint.
TEST(CanvasDiff, ListsThatGrowAndShrinkAnywhereMatchAFullRepaint) {
  std::mt19937 rng(7);
  auto art = make_set(40, 30, 1, 0, 0, [](double x, double y) { return Rgba{uint8_t(x * 6), uint8_t(y * 8), 90, 200}; });
  // Kind 3 and 4 are the top and bottom halves of kind 0 drawn at its place: a card split
  // into them (or joined from them) lays the same texels there, so what else lies over it,
  // and in which order, decides what is repainted.
  struct Item {
    int kind;
    double x, y;
    Rgba color;
  };
  std::vector<Item> items;
  auto random_item = [&] {
    return Item{int(rng() % 5), double(rng() % 200) + 100, double(rng() % 100) + 100,
                Rgba{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng() % 2 ? 255 : 120)}};
  };
  for (int i = 0; i < 6; ++i) items.push_back(random_item());
  auto draw = [&](Canvas& cv) {
    for (const Item& it : items) {
      if (it.kind == 0) cv.draw_image(art.get(), 0, it.x, it.y);
      else if (it.kind == 1) cv.fill_rect({it.x, it.y, 30, 20}, it.color);
      else if (it.kind == 2) cv.draw_image_part(art.get(), 0, {0, 10, 40, 20}, it.x, it.y);
      else if (it.kind == 3) cv.draw_image_part(art.get(), 0, {0, 0, 40, 15}, it.x, it.y);
      else cv.draw_image_part(art.get(), 0, {0, 15, 40, 15}, it.x, it.y + 15);
    }
  };
  Canvas c(1.0), full(1.0);
  for (Canvas* cv : {&c, &full}) cv->set_background(0x203040);
  for (int f = 0; f < 200; ++f) {
    SCOPED_TRACE(f);
    const size_t at = rng() % (items.size() + 1);
    switch (rng() % 7) {
      case 0: if (items.size() < 12) items.insert(items.begin() + long(at), random_item()); break;
      case 1: if (!items.empty()) items.erase(items.begin() + long(std::min(at, items.size() - 1))); break;
      case 2: if (at < items.size()) items[at].x += 7; break;
      case 3:  // split in place, the lower half anywhere in the list
        if (at < items.size() && items[at].kind == 0) {
          items[at].kind = 3;
          Item lower = items[at];
          lower.kind = 4;
          items.insert(items.begin() + long(rng() % (items.size() + 1)), lower);
        }
        break;
      case 4:  // a half becomes the whole card
        if (at < items.size() && items[at].kind >= 3) items[at].kind = 0;
        break;
      case 5:  // two draws change places around one that keeps its own
        if (at + 2 < items.size()) std::swap(items[at], items[at + 2]);
        break;
      default:
        if (at + 1 < items.size()) std::swap(items[at], items[at + 1]);
        break;
    }
    frame(c, draw);
    full.repaint_all();
    frame(full, draw);
    ASSERT_EQ(c.pixels().pixels, full.pixels().pixels);
  }
}

TEST(CanvasDiff, ACardsNeighbourIsNotRedrawnWithIt) {
  auto set = make_set(40, 30, 1, 0, 0, [](double x, double) { return Rgba{uint8_t(x * 6), 80, 80, 255}; });
  Canvas c(1.0);
  frame(c, [&](Canvas& cv) {
    cv.draw_image(set.get(), 0, 100, 100);
    cv.draw_image(set.get(), 0, 140, 100);
  });
  c.begin_frame();
  c.draw_image(set.get(), 0, 100, 100);
  c.draw_image(set.get(), 0, 140, 100, 1, 1, 0, {255, 255, 255, 255}, 0.5);
  ASSERT_TRUE(c.finish_frame());
  for (const PixelBox& b : c.dirty_rects()) EXPECT_TRUE(intersected(b, {100, 100, 140, 130}).empty());
}

TEST(CanvasImage, OpaqueClearAndBlendedStretchesOfARowBlitAlike) {
  // One row of art with every kind of stretch: clear, opaque, half transparent, a short
  // clear gap, opaque again.
  auto set = make_set(100, 4, 1, 0, 0, [](double x, double) {
    if (x < 20) return Rgba{0, 0, 0, 0};
    if (x < 60) return kRed;
    if (x < 64) return Rgba{0, 0, 255, 128};
    if (x < 70) return Rgba{0, 0, 0, 0};
    return Rgba{0, 255, 0, 255};
  });
  struct Row {
    const char* name;
    Rgba tint;
    double alpha;
  };
  const Row rows[] = {{"plain", {255, 255, 255, 255}, 1}, {"half alpha", {255, 255, 255, 255}, 0.5},
                      {"tinted", {0, 255, 255, 255}, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Canvas c(1.0);
    c.set_background(kWhiteBg);
    frame(c, [&](Canvas& cv) { cv.draw_image(set.get(), 0, 10, 10, 1, 1, 0, row.tint, row.alpha); });
    auto expect = [&](double x, Rgba art) {
      SCOPED_TRACE(x);
      const double a = art.a / 255.0 * row.alpha;
      auto ch = [&](uint8_t v, uint8_t t) { return uint8_t(std::lround(v * t / 255.0 * a + 255 * (1 - a))); };
      EXPECT_COLOR(c.pixel(10 + x, 11), (Rgba{ch(art.r, row.tint.r), ch(art.g, row.tint.g), ch(art.b, row.tint.b), 255}));
    };
    expect(5, {0, 0, 0, 0});
    expect(30, kRed);
    expect(62, {0, 0, 255, 128});
    expect(66, {0, 0, 0, 0});
    expect(90, {0, 255, 0, 255});
    EXPECT_COLOR(c.pixel(9, 11), kWhite);
    EXPECT_COLOR(c.pixel(111, 11), kWhite);
  }
}

// Art that is mostly partly transparent (a button's disc, a glow) is drawn over the bare
// background from a copy composited over it. That copy must give the pixels blending
// gives: over each background colour, partly off the framebuffer, with other art under
// it, and when the background changes under the same art. The reference canvas draws an
// invisible box under everything first, which keeps every draw on the blending path.
TEST(CanvasImage, TranslucentArtOverTheBackgroundBlendsAsOverAnythingElse) {
  auto glow = make_set(60, 40, 1, 0, 0, [](double x, double y) {
    const double d = std::hypot(x - 30, y - 20);
    if (d > 18) return Rgba{0, 0, 0, 0};
    return Rgba{uint8_t(40 + x * 3), uint8_t(200 - y * 4), 120, uint8_t(d < 6 ? 255 : 250 - d * 12)};
  });
  auto card = solid(30, 30, kBlue);
  struct Case {
    const char* name;
    uint32_t background;
    double x, y;
    bool card_under;
  };
  const Case cases[] = {{"black", 0x000000, 100, 100, false}, {"white", 0xffffff, 100, 100, false},
                        {"colour", 0x203040, 100, 100, false}, {"off the corner", 0x203040, -25, -15, false},
                        {"over art", 0x203040, 100, 100, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto draw = [&](Canvas& cv, bool hide) {
      if (hide) cv.fill_rect({0, 0, 1280, 720}, {0, 0, 0, 0});
      if (k.card_under) cv.draw_image(card.get(), 0, k.x + 20, k.y + 5);
      cv.draw_image(glow.get(), 0, k.x, k.y);
      cv.draw_image(glow.get(), 0, k.x + 300, k.y);
    };
    Canvas c(1.0), exact(1.0);
    // The same art over another colour first: its copy over that colour must not be reused.
    c.set_background(k.background ^ 0x808080);
    frame(c, [&](Canvas& cv) { draw(cv, false); });
    c.set_background(k.background);
    exact.set_background(k.background);
    frame(c, [&](Canvas& cv) { draw(cv, false); });
    frame(exact, [&](Canvas& cv) { draw(cv, true); });
    ASSERT_EQ(c.pixels().pixels, exact.pixels().pixels);
    // Where the art is clear, what lies under it shows.
    if (k.card_under) {
      EXPECT_EQ(c.pixel(k.x + 48.5, k.y + 6.5), kBlue);
    }
  }
}

TEST(CanvasImage, ShrunkArtAveragesWhatEachPixelCovers) {
  // One-texel stripes shrunk to half: every pixel covers one red and one blue texel.
  auto stripes = make_set(40, 40, 1, 0, 0, [](double x, double) { return int(x) % 2 ? kBlue : kRed; });
  Canvas c(1.0);
  c.set_background(kWhiteBg);
  frame(c, [&](Canvas& cv) { cv.draw_image(stripes.get(), 0, 100, 100, 0.5, 0.5); });
  for (double x = 101; x < 119; x += 3) EXPECT_COLOR(c.pixel(x, 110), (Rgba{128, 0, 128, 255}));
  EXPECT_EQ(ink_box(c, kWhite), (PixelBox{100, 100, 120, 120}));
}

TEST(CanvasDiff, ScaledArtLooksTheSameDrawnOnceOrKeptScaled) {
  // Repainted frame after frame, the scaled draws come from copies kept at their scale;
  // a canvas drawing them for the first time must show the very same pixels, also where
  // only part of a draw is repainted.
  auto set = make_set(60, 40, 1, 30, 20, [](double x, double y) {
    return Rgba{uint8_t(x * 4), uint8_t(y * 6), uint8_t(x * y), uint8_t(x < 3 ? 0 : x < 8 ? 100 : 255)};
  });
  auto draw = [&](Canvas& cv, double marker_x) {
    cv.draw_image(set.get(), 0, 200.3, 100.7, 0.8, 0.8);
    cv.draw_image(set.get(), 0, 400, 100, 1.7, 0.45, 0, {255, 128, 255, 255}, 0.7);
    cv.draw_image_part(set.get(), 0, {0, 20, 60, 20}, 600.5, 100, 0.8, 0.3);
    cv.draw_image(set.get(), 0, 800, 100, -0.6, 0.6);
    cv.fill_rect({marker_x, 95, 6, 6}, kBlue);
  };
  Canvas c(1.0);
  c.set_background(0x406080);
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    c.repaint_all();
    frame(c, [&](Canvas& cv) { draw(cv, 170); });
    EXPECT_EQ(c.dirty_rects(), std::vector<PixelBox>{(PixelBox{0, 0, 1280, 720})});
    Canvas fresh(1.0);
    fresh.set_background(0x406080);
    frame(fresh, [&](Canvas& cv) { draw(cv, 170); });
    ASSERT_EQ(c.pixels().pixels, fresh.pixels().pixels);
  }
  // Only the marker moves: the draws beside it are partly repainted.
  for (double x : {180.0, 380.0, 598.0, 785.0}) {
    SCOPED_TRACE(x);
    frame(c, [&](Canvas& cv) { draw(cv, x); });
    Canvas fresh(1.0);
    fresh.set_background(0x406080);
    frame(fresh, [&](Canvas& cv) { draw(cv, x); });
    ASSERT_EQ(c.pixels().pixels, fresh.pixels().pixels);
  }
}

TEST(CanvasDiff, BackgroundChangeRepaintsEverything) {
  Canvas c(1.0);
  frame(c, [](Canvas&) {});
  c.set_background(0x0000ff);
  c.begin_frame();
  EXPECT_TRUE(c.finish_frame());
  ASSERT_EQ(c.dirty_rects().size(), 1u);
  EXPECT_EQ(c.dirty_rects()[0], (PixelBox{0, 0, 1280, 720}));
  EXPECT_EQ(c.pixel(1279, 719), kRed);
}

TEST(CanvasPng, SaveThenLoadRoundTrips) {
  Canvas c(0.5);
  c.set_background(0x123456);
  frame(c, [](Canvas& cv) { cv.fill_rect({100, 100, 50, 50}, {1, 2, 3, 255}); });
  const std::string path = ::testing::TempDir() + "/canvas_roundtrip.png";
  ASSERT_TRUE(c.save_png(path));
  Bitmap back;
  ASSERT_TRUE(load_png(path, back, 640 * 360));
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 360);
  EXPECT_EQ(back.pixels, c.pixels().pixels);
  Bitmap untouched;
  EXPECT_FALSE(load_png(path, untouched, 640 * 360 - 1));
  EXPECT_EQ(untouched.width, 0);
  std::remove(path.c_str());
  EXPECT_FALSE(load_png(path, back, 640 * 360));
  EXPECT_FALSE(c.save_png("/nonexistent/dir/x.png"));
}

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, size_t),
                                                         void (*on_free)(const volatile void*));

// The largest single allocation while `largest_allocation` is being watched.
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};
void on_malloc(const volatile void*, size_t size) {
  if (!g_watching) return;
  size_t seen = g_largest.load();
  while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
  }
}
void on_free(const volatile void*) {}
size_t largest_allocation(const std::function<void()>& run) {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
  EXPECT_TRUE(installed);
  g_largest = 0;
  g_watching = true;
  run();
  g_watching = false;
  return g_largest;
}
#endif

// A few bytes may declare gigabytes, in the image size or in a chunk's length: refused
// without allocating them.
TEST(CanvasPng, LoaderRefusesWhatIsLargerThanTheCallerAllows) {
  auto chunk = [](const std::string& type, const std::string& data, uint32_t declared) {
    std::string c;
    for (int shift = 24; shift >= 0; shift -= 8) c += char((declared >> shift) & 0xff);
    return c + type + data + std::string(4, '\0');  // the reader does not check CRCs
  };
  auto be32 = [](uint32_t v) {
    return std::string{char(v >> 24), char((v >> 16) & 0xff), char((v >> 8) & 0xff), char(v & 0xff)};
  };
  auto png = [&](uint32_t side, uint32_t idat_length) {
    const std::string header = be32(side) + be32(side) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string idat("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header, 13) + chunk("IDAT", idat, idat_length) +
           chunk("IEND", "", 0);
  };
  struct Row {
    const char* name;
    std::string bytes;
  };
  const Row rows[] = {
      {"32768 x 32768 declared", png(32768, 8)},
      {"2 x 2 with an IDAT of 1.9 GiB declared", png(2, 0x7ff00000)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = ::testing::TempDir() + "/declared_huge.png";
    std::ofstream(path, std::ios::binary) << row.bytes;
    Bitmap out;
    auto load = [&] { EXPECT_FALSE(load_png(path, out, 4096 * 4096)); };
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(largest_allocation(load), size_t{256} << 20);
#else
    load();
#endif
    EXPECT_EQ(out.width, 0);
    std::remove(path.c_str());
  }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A new render scale (the window was resized) gives a framebuffer of the new size, painted
// in full by the next frame even though the display list is the same.
TEST(CanvasScale, ANewRenderScaleRepaintsTheSameListAtTheNewSize) {
  Canvas cv(1.0);
  cv.set_background(kWhiteBg);
  auto frame = [&cv] {
    cv.begin_frame();
    cv.fill_rect({100, 100, 200, 100}, kRed);
    return cv.finish_frame();
  };
  ASSERT_TRUE(frame());
  EXPECT_FALSE(frame());
  for (const double scale : {1.5, 0.5, 3.0}) {
    SCOPED_TRACE(scale);
    cv.set_render_scale(scale);
    EXPECT_EQ(cv.pixel_width(), std::lround(1280 * scale));
    EXPECT_EQ(cv.pixel_height(), std::lround(720 * scale));
    EXPECT_TRUE(frame());
    ASSERT_EQ(cv.dirty_rects().size(), 1u);
    EXPECT_EQ(cv.dirty_rects()[0].x1 - cv.dirty_rects()[0].x0, cv.pixel_width());
    EXPECT_EQ(cv.pixel(150, 150), kRed);
    EXPECT_EQ(cv.pixel(50, 50), kWhite);
    EXPECT_FALSE(frame());
  }
}

}  // namespace
}  // namespace qv
