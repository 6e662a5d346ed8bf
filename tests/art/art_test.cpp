#include "art/art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/app.h"
#include "headless/fake_services.h"
#include "rewards/gold_items.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"
#include "screens/catalogue.h"

namespace qv::art {
namespace {

struct SetShape {
  ImageSetId id;
  double w, h, ox, oy;
  int frames;
};

std::vector<SetShape> expected_sets() {
  std::vector<SetShape> rows;
  for (int i = 0; i < 20; ++i) rows.push_back({i, 230, 340, 0, 0, 1});
  for (int i = kWeekdayMonday; i <= kWeekdaySunday; ++i) rows.push_back({i, 460, 340, 0, 0, 1});
  rows.push_back({kBadgePm, 400, 200, 0, 0, 1});
  rows.push_back({kBadgeAm, 400, 200, 0, 0, 1});
  rows.push_back({kAnalogThemed, 520, 520, 260, 260, 1});
  rows.push_back({kHingePinLeft, kHingeWidth, kHingeHeight, 0, 0, 1});
  rows.push_back({kHingePinRight, kHingeWidth, kHingeHeight, 0, 0, 1});
  for (int i = kButtonAlertMode; i <= kButtonAnalog; ++i) rows.push_back({i, 84, 84, 42, 42, 3});
  rows.push_back({kDial, 520, 520, 260, 260, 1});
  rows.push_back({kHourHand, kHourHandWidth, kHourHandHeight, kHourHandWidth / 2, kHourHandPivotY, 1});
  rows.push_back({kMinuteHand, kMinuteHandWidth, kMinuteHandHeight, kMinuteHandWidth / 2, kMinuteHandPivotY, 1});
  rows.push_back({kSecondHand, kSecondHandWidth, kSecondHandHeight, kSecondHandWidth / 2, kSecondHandPivotY, 1});
  rows.push_back({kCentreCap, 36, 36, 18, 18, 2});
  rows.push_back({kHueSquare, 360, 360, 0, 0, 1});
  rows.push_back({kPickerCursor, 28, 28, 14, 14, 1});
  for (ImageSetId id : {kApplyNumber, kApplyFlip, kApplyBackground}) rows.push_back({id, 320, 64, 160, 32, 5});
  rows.push_back({kColourPageSwitch, 400, 44, 200, 22, 2});
  rows.push_back({kHouseBanner, 320, 50, 0, 0, 1});
  return rows;
}

// The sets that go through the digit shading and so may hold only the two key colours.
std::vector<ImageSetId> shaded_sets() {
  std::vector<ImageSetId> ids;
  for (int i = 0; i <= kWeekdaySunday; ++i) ids.push_back(i);
  ids.push_back(kAnalogThemed);
  ids.push_back(kHingePinLeft);
  ids.push_back(kHingePinRight);
  return ids;
}

// Position of a colour along ink (0) .. white (1), and its distance from that segment.
struct KeyMix {
  double t, off;
};
KeyMix key_mix(Rgba c) {
  const double ink[3] = {31, 35, 42}, d[3] = {255 - ink[0], 255 - ink[1], 255 - ink[2]};
  const double v[3] = {c.r - ink[0], c.g - ink[1], c.b - ink[2]};
  const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  const double t = (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd;
  double off = 0;
  for (int k = 0; k < 3; ++k) off += (v[k] - t * d[k]) * (v[k] - t * d[k]);
  return {t, std::sqrt(off)};
}

class ArtTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(default_digit_font().empty()) << "no digit font installed";
    lib1_ = new ImageLibrary;
    build_all(*lib1_, 1.0);
  }
  static void TearDownTestSuite() {
    delete lib1_;
    lib1_ = nullptr;
  }
  static const ImageSet& set(ImageSetId id) {
    const ImageSet* s = lib1_->get(id);
    EXPECT_NE(s, nullptr) << "set " << id;
    static const ImageSet empty;
    return s ? *s : empty;
  }
  static ImageLibrary* lib1_;
};
ImageLibrary* ArtTest::lib1_ = nullptr;

// Two families given one id would overwrite each other in the library: whichever is built
// last is drawn for both. The ids are constants in one header, so read them from there.
TEST(ArtIds, EverySetHasAnIdOfItsOwn) {
  std::map<long, std::string> seen;
  for (const char* header : {"/src/art/image_ids.h", "/src/art/alert_art.h"}) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + header);
    ASSERT_TRUE(in) << header;
    const size_t before = seen.size();
    std::string line;
    while (std::getline(in, line)) {
      const auto at = line.find("ImageSetId k");
      const auto eq = line.find(" = ");
      if (at == std::string::npos || eq == std::string::npos) continue;
      const std::string name = line.substr(at + 11, eq - at - 11);
      const long id = std::strtol(line.c_str() + eq + 3, nullptr, 10);
      const auto [it, fresh] = seen.emplace(id, name);
      EXPECT_TRUE(fresh) << header << ": " << name << " and " << it->second << " share id " << id;
    }
    EXPECT_GT(seen.size(), before + 5) << header;
  }
}

TEST_F(ArtTest, EverySetHasItsSizeOriginAndFramesAtScalesOneAndTwo) {
  ImageLibrary lib2;
  build_all(lib2, 2.0);
  for (const ImageLibrary* lib : {lib1_, &lib2}) {
    const double scale = lib == lib1_ ? 1 : 2;
    for (const SetShape& row : expected_sets()) {
      SCOPED_TRACE("scale " + std::to_string(scale) + " set " + std::to_string(row.id));
      const ImageSet* s = lib->get(row.id);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->width, row.w);
      EXPECT_EQ(s->height, row.h);
      EXPECT_EQ(s->origin_x, row.ox);
      EXPECT_EQ(s->origin_y, row.oy);
      EXPECT_EQ(s->render_scale, scale);
      ASSERT_EQ(s->frame_count(), row.frames);
      for (const Bitmap& f : s->frames) {
        EXPECT_EQ(f.width, std::lround(row.w * scale));
        EXPECT_EQ(f.height, std::lround(row.h * scale));
        EXPECT_EQ(f.pixels.size(), size_t(f.width) * f.height);
      }
    }
  }
}

// The first screen's art is built at once and the rest left pending: a pending group's id
// list must be exactly what its builder puts (a missing id would draw nothing, an extra
// one would be built twice), and its sets must come out as the eager build draws them,
// byte for byte also when the first screen's share is drawn on several threads.
// A frontend may draw the pending groups on a thread of its own and adopt them: they too
// must come out as the eager build, the group already built on use included.
TEST_F(ArtTest, PendingAndParallelArtComesOutAsTheEagerBuildAndOnlyWhenAskedFor) {
  for (const int mode : {0, 1, 2}) {
    const bool parallel = mode != 0, ahead = mode == 2;
    SCOPED_TRACE(mode == 0 ? "serial" : ahead ? "drawn ahead on another thread" : "parallel");
    ImageLibrary lazy;
    build_first(lazy, 1.0, default_digit_font(), parallel);
    ASSERT_TRUE(lazy.pending());
    for (ImageSetId first_screen : {kTensDigit0, kOnesDigit0 + 9, kWeekdaySunday, kBadgeAm, kHingePinRight,
                                    kButtonAnalog, kMenuButton, kHouseBanner})
      EXPECT_FALSE(lazy.is_pending(first_screen)) << "set " << first_screen;
    // Ids are small numbers: every one the eager build has, the lazy library has, and no other.
    constexpr ImageSetId kIds = 1000;
    for (ImageSetId id = 0; id < kIds; ++id) EXPECT_EQ(lazy.has(id), lib1_->has(id)) << "set " << id;
    // Asking for one set of a group builds that group alone.
    ASSERT_NE(lazy.get(kDial), nullptr);
    EXPECT_FALSE(lazy.is_pending(kHourHand));
    EXPECT_TRUE(lazy.pending());
    if (ahead) {
      std::vector<ImageLibrary> groups(LaterArt(1.0).groups());
      std::thread worker([&groups] {
        const LaterArt later(1.0);
        for (size_t g = 0; g < groups.size(); ++g) later.build(g, groups[g]);
      });
      worker.join();
      for (ImageLibrary& group : groups) lazy.adopt(group);
      EXPECT_FALSE(lazy.pending());
    }
    while (lazy.build_pending()) {
    }
    for (ImageSetId id = 0; id < kIds; ++id) {
      if (!lib1_->has(id)) continue;
      SCOPED_TRACE("set " + std::to_string(id));
      const ImageSet* a = lazy.get(id);
      const ImageSet* b = lib1_->get(id);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->name, b->name);
      EXPECT_EQ(std::make_tuple(a->width, a->height, a->origin_x, a->origin_y, a->render_scale),
                std::make_tuple(b->width, b->height, b->origin_x, b->origin_y, b->render_scale));
      ASSERT_EQ(a->frame_count(), b->frame_count());
      for (int f = 0; f < a->frame_count(); ++f) EXPECT_EQ(a->frames[size_t(f)].pixels, b->frames[size_t(f)].pixels);
      ASSERT_EQ(a->light.size(), b->light.size());
      for (int f = 0; f < int(a->light.size()); ++f) {
        ASSERT_EQ(a->light_of(f) == nullptr, b->light_of(f) == nullptr);
        if (a->light_of(f) != nullptr) {
          EXPECT_EQ(*a->light[size_t(f)], *b->light[size_t(f)]);
        }
      }
    }
  }
}

// What build_first leaves pending costs no start-up time only if the first screen never
// asks for it: its first frames (and a press on it) must draw from the built art alone.
TEST_F(ArtTest, TheFirstScreenDrawsOnlyTheArtBuiltFirst) {
  FakePlatform platform;
  Canvas canvas(1.0);
  ImageLibrary images;
  build_first(images, canvas.render_scale());
  std::vector<ImageSetId> pending;
  for (ImageSetId id = 0; id < 1000; ++id)
    if (images.is_pending(id)) pending.push_back(id);
  ASSERT_FALSE(pending.empty());
  Runtime rt(canvas, images, 60);
  App app(rt, platform.services());
  register_screens(app);
  rt.goto_screen(kFirstScreen);
  for (int i = 0; i < 3; ++i) rt.run_frame();
  // A press on the gold button's place, which takes presses only while the menu is open.
  rt.queue_pointer({PointerEvent::Kind::Press, gold_layout::kGoldButtonX, gold_layout::kGoldButtonY});
  rt.run_frame();
  rt.queue_pointer({PointerEvent::Kind::Release, gold_layout::kGoldButtonX, gold_layout::kGoldButtonY});
  rt.run_frame();
  for (ImageSetId id : pending) EXPECT_TRUE(images.is_pending(id)) << "set " << id << " was built";
}

// The picker's square: hue across, saturation down, full value, each pixel its own exact
// colour, so neighbours differ by a step of at most a few levels at any scale (no bands),
// and where a touch picks a hue and saturation the square shows that colour.
TEST_F(ArtTest, TheHueSquareIsExactHsvWithoutBands) {
  ImageLibrary lib2;
  build_all(lib2, 2.0);
  for (const ImageLibrary* lib : {lib1_, &lib2}) {
    const ImageSet* s = lib->get(kHueSquare);
    ASSERT_NE(s, nullptr);
    const Bitmap& f = s->frames.at(0);
    SCOPED_TRACE(f.width);
    const double per_unit = f.width / 360.0;
    const auto at = [&](double lx, double ly) {
      return f.at(static_cast<int>(lx * per_unit), static_cast<int>(ly * per_unit));
    };
    const Rgba corner = at(0, 0);                      // top left: red (pixel centres lie inside)
    EXPECT_EQ(corner.r, 255);
    EXPECT_LE(std::max(corner.g, corner.b), 3);
    EXPECT_EQ(at(120, 0).g, 255);                      // a third across: green
    EXPECT_EQ(at(240, 0).b, 255);                      // two thirds: blue
    const Rgba bottom = at(200, 359.9);                // bottom: white
    EXPECT_GE(std::min({bottom.r, bottom.g, bottom.b}), 252);
    const Rgba mid = at(90, 90);                       // hue 64, saturation 191: (158, 255, 64)
    EXPECT_NEAR(mid.r, 158, 2);
    EXPECT_EQ(mid.g, 255);
    EXPECT_NEAR(mid.b, 64, 2);
    int worst = 0;
    for (int y = 0; y < f.height; ++y) {
      for (int x = 1; x < f.width; ++x) {
        const Rgba a = f.at(x - 1, y), b = f.at(x, y);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      }
    }
    EXPECT_LE(worst, static_cast<int>(std::ceil(1530.0 / f.width)) + 1);
  }
}

TEST_F(ArtTest, ShadedSetsHoldOnlyInkWhiteAndTheirMixes) {
  for (ImageSetId id : shaded_sets()) {
    SCOPED_TRACE("set " + std::to_string(id));
    const Bitmap& f = set(id).frames.at(0);
    int ink = 0, white = 0, off_segment = 0, opaque = 0;
    for (const Rgba& c : f.pixels) {
      if (c.a == 0) continue;
      const KeyMix m = key_mix(c);
      if (m.off > 3 || m.t < -0.01 || m.t > 1.01) ++off_segment;
      if (c.a == 255) {
        ++opaque;
        ink += m.t < 0.05;
        white += m.t > 0.95;
      }
    }
    EXPECT_EQ(off_segment, 0);
    if (id <= kWeekdaySunday && id != kBadgePm && id != kBadgeAm) {
      // A big glyph on a mostly white card.
      EXPECT_GT(ink, opaque / 12);
      EXPECT_GT(white, opaque / 3);
      EXPECT_GT(opaque, static_cast<int>(f.pixels.size()) * 9 / 10);
    }
  }
}

TEST_F(ArtTest, TensAndOnesCardsAbutIntoOneCard) {
  for (int d = 0; d < 10; ++d) {
    SCOPED_TRACE("digit " + std::to_string(d));
    const Bitmap& tens = set(kTensDigit0 + d).frames.at(0);
    const Bitmap& ones = set(kOnesDigit0 + d).frames.at(0);
    const int w = tens.width, h = tens.height;
    for (int y : {h / 4, h / 2 - 20, h / 2 + 20, 3 * h / 4}) {
      EXPECT_EQ(tens.at(w - 1, y).a, 255) << "row " << y;
      EXPECT_EQ(ones.at(0, y).a, 255) << "row " << y;
    }
    // Rounded only on the outer side.
    EXPECT_EQ(tens.at(0, 0).a, 0);
    EXPECT_EQ(tens.at(w - 1, 0).a, 255);
    EXPECT_EQ(ones.at(0, h - 1).a, 255);
    EXPECT_EQ(ones.at(w - 1, h - 1).a, 0);
    // The split runs across the card.
    EXPECT_LT(tens.at(w / 2, h / 2).a, 255);
  }
  EXPECT_NE(set(kTensDigit0).frames[0].pixels, set(kTensDigit0 + 8).frames[0].pixels);
}

TEST_F(ArtTest, ThemedRingIsTransparentInsideAndDrawnOutside) {
  const ImageSet& ring = set(kAnalogThemed);
  const Bitmap& f = ring.frames.at(0);
  int inside_visible = 0, ring_opaque = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const double r = std::hypot(x + 0.5 - ring.origin_x, y + 0.5 - ring.origin_y);
      if (r < kBezelInnerRadius - 2) inside_visible += f.at(x, y).a != 0;
      if (r > kBezelInnerRadius + 2 && r < kBezelOuterRadius - 2) ring_opaque += f.at(x, y).a == 255;
    }
  EXPECT_EQ(inside_visible, 0);
  EXPECT_GT(ring_opaque, 25000);
}

// Each numeral of the ring stands in the band between the dial's edge and the hairline, as
// far from one as from the other, with room to spare.
TEST_F(ArtTest, RingNumeralsKeepEvenMarginsFromTheDialAndTheHairline) {
  const ImageSet& ring = set(kAnalogThemed);
  const Bitmap& f = ring.frames.at(0);
  const double band_in = kBezelInnerRadius + 3, band_out = kBezelOuterRadius - 5 - 0.6;
  for (int h = 0; h < 12; ++h) {
    SCOPED_TRACE("numeral " + std::to_string(h == 0 ? 12 : h));
    double nearest = 1e9, farthest = 0;
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        const double dx = x + 0.5 - ring.origin_x, dy = y + 0.5 - ring.origin_y, r = std::hypot(dx, dy);
        if (r < band_in + 1 || r > band_out - 1) continue;
        // Clockwise from twelve; the minute dots stand 6 degrees either side.
        double off = std::atan2(dx, -dy) * 180 / 3.14159265358979 - h * 30;
        off -= 360 * std::round(off / 360);
        if (std::abs(off) > 4.5 || key_mix(f.at(x, y)).t > 0.5) continue;
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
      }
    }
    ASSERT_LT(nearest, farthest);
    const double inner = nearest - band_in, outer = band_out - farthest;
    EXPECT_GE(std::min(inner, outer), 4);
    EXPECT_NEAR(inner, outer, 1.5);
  }
}

TEST_F(ArtTest, ButtonFramesDifferFromEachOther) {
  for (ImageSetId id = kButtonAlertMode; id <= kButtonAnalog; ++id) {
    SCOPED_TRACE("set " + std::to_string(id));
    const ImageSet& s = set(id);
    ASSERT_EQ(s.frame_count(), 3);
    EXPECT_NE(s.frames[0].pixels, s.frames[1].pixels);
    EXPECT_NE(s.frames[0].pixels, s.frames[2].pixels);
    EXPECT_NE(s.frames[1].pixels, s.frames[2].pixels);
  }
}

TEST(ArtFallback, MissingOrCorruptFontAndAbsurdScalesStillGiveEverySet) {
  const auto junk = std::filesystem::temp_directory_path() / "quorvane_art_test_junk.ttf";
  {
    std::ofstream out(junk, std::ios::binary);
    out << std::string(4096, '\x5a');
  }
  struct Row {
    const char* name;
    std::string font;
    double scale, expected_scale;
  };
  const Row rows[] = {
      {"missing font", "/nonexistent/quorvane.ttf", 0.5, 0.5},
      {"corrupt font", junk.string(), 0.5, 0.5},
      {"negative scale", default_digit_font(), -3, 0.05},
      {"not a number", default_digit_font(), std::numeric_limits<double>::quiet_NaN(), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ImageLibrary lib;
    build_all(lib, row.scale, row.font);
    for (const SetShape& shape : expected_sets()) {
      const ImageSet* s = lib.get(shape.id);
      ASSERT_NE(s, nullptr) << "set " << shape.id;
      EXPECT_EQ(s->render_scale, row.expected_scale);
      EXPECT_EQ(s->frame_count(), shape.frames);
    }
  }
  std::filesystem::remove(junk);
}

TEST(ArtFallback, CardsWithoutFontAreBlankCards) {
  ImageLibrary lib;
  build_all(lib, 0.5, "/nonexistent/quorvane.ttf");
  EXPECT_EQ(lib.get(kOnesDigit0 + 1)->frames[0].pixels, lib.get(kOnesDigit0 + 8)->frames[0].pixels);
  int white = 0;
  for (const Rgba& c : lib.get(kOnesDigit0)->frames[0].pixels) white += c.a == 255 && key_mix(c).t > 0.95;
  EXPECT_GT(white, static_cast<int>(lib.get(kOnesDigit0)->frames[0].pixels.size()) / 2);
}

}  // namespace
}  // namespace qv::art
