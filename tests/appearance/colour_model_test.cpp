// The colour model on its own: HSV arithmetic, colour integers, the picker's geometry, the
// paid apply with its files, and what a damaged colour file loads as.
#include "appearance/colour_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/base64.h"
#include "core/ini.h"
#include "core/settings_store.h"
#include "headless/fake_services.h"

namespace qv {
namespace {

std::string rgb_text(Rgba c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "(%d, %d, %d)", c.r, c.g, c.b);
  return buf;
}

TEST(ColourModel, HsvToRgbOnTheByteScale) {
  struct Row {
    double h, s, v;
    Rgba want;
  } rows[] = {
      {0, 0, 255, {255, 255, 255, 255}},  // white
      {0, 0, 0, {0, 0, 0, 255}},          // black, whatever the hue
      {200, 255, 0, {0, 0, 0, 255}},
      {0, 0, 128, {128, 128, 128, 255}},  // grey
      {0, 255, 255, {255, 0, 0, 255}},    // red
      {85, 255, 255, {0, 255, 0, 255}},   // a third of a turn: green
      {170, 255, 255, {0, 0, 255, 255}},  // two thirds: blue
      {255, 255, 255, {255, 0, 0, 255}},  // a full turn is red again
      {42.5, 255, 255, {255, 255, 0, 255}},
      {64, 191, 255, {158, 255, 64, 255}},  // the square at (90, 270), full value
      {0, 217, 200, {200, 30, 30, 255}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.h << " " << r.s << " " << r.v);
    EXPECT_EQ(rgb_text(hsv_to_rgb(r.h, r.s, r.v)), rgb_text(r.want));
  }
}

TEST(ColourModel, RgbToHsvComesBackToTheSameColour) {
  // The picker takes its hue, saturation and value from the pending colour; a colour it
  // starts from must come out of them unchanged, or opening the screen would alter it.
  const Rgba colours[] = {{255, 255, 255, 255}, {0, 0, 0, 255},   {31, 35, 42, 255},   {200, 30, 30, 255},
                          {20, 20, 20, 255},    {0, 40, 80, 255}, {255, 0, 0, 255},    {12, 250, 99, 255},
                          {255, 254, 0, 255},   {1, 0, 2, 255},   {128, 64, 192, 255}, {255, 0, 1, 255}};
  for (const Rgba& c : colours) {
    SCOPED_TRACE(rgb_text(c));
    const Hsv hsv = rgb_to_hsv(c);
    EXPECT_GE(hsv.h, 0);
    EXPECT_LT(hsv.h, 255);
    const Rgba back = hsv_to_rgb(hsv.h, hsv.s, hsv.v);
    // Hue and saturation are whole steps of 1/255: a channel may move by one.
    EXPECT_LE(std::abs(back.r - c.r) + std::abs(back.g - c.g) + std::abs(back.b - c.b), 2) << rgb_text(back);
  }
  EXPECT_EQ(rgb_to_hsv({255, 255, 255, 255}).s, 0);
  EXPECT_EQ(rgb_to_hsv({255, 255, 255, 255}).v, 255);
  EXPECT_EQ(rgb_to_hsv({31, 35, 42, 255}).h, 155);
}

TEST(ColourModel, StoredColoursUnpackSafely) {
  struct Row {
    double stored;
    uint32_t bits;
  } rows[] = {{2761503, 2761503},
              {16777215, 16777215},
              {0, 0},
              {-1, 0},
              {std::pow(2.0, 40), 16777215},
              {std::numeric_limits<double>::quiet_NaN(), 0},
              {std::numeric_limits<double>::infinity(), 16777215},
              {1.6, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored);
    EXPECT_EQ(colour_bits(r.stored), r.bits);
  }
  EXPECT_EQ(rgb_text(colour_rgb(2761503)), "(31, 35, 42)");  // red in the low byte
}

TEST(ColourModel, PickerGeometry) {
  EXPECT_EQ(hue_at(90, 0), 64);
  EXPECT_EQ(saturation_at(270), 191);
  EXPECT_EQ(hue_at(920 + 90, 920), 64);
  EXPECT_EQ(value_at(181), 254);
  EXPECT_EQ(value_at(539), 0);
  EXPECT_EQ(value_at(360), 127);
  // The cursor of a picker created from white stands at the square's bottom left; from a
  // hue and saturation, where a touch would have given them.
  EXPECT_EQ(cursor_x(0, 0), 0);
  EXPECT_EQ(cursor_y(0), 540);
  EXPECT_EQ(cursor_x(920, 64), 920 + 90);
  EXPECT_EQ(cursor_y(191), 270);
  // Full value leaves no dark band; value 0 darkens the whole bar.
  EXPECT_LE(value_band_bottom(255), 179);
  EXPECT_EQ(value_band_bottom(0), 540);
  // Edges are outside.
  EXPECT_FALSE(strictly_inside(0, 270, 0, 180, 360, 540));
  EXPECT_FALSE(strictly_inside(90, 540, 0, 180, 360, 540));
  EXPECT_TRUE(strictly_inside(0.5, 180.5, 0, 180, 360, 540));
}

struct ApplyTest : ::testing::Test {
  MemoryFileStore files;
  SettingsStore store{files};
  AppState st;

  std::optional<double> stored_colour(const char* field) const {
    const StoredSetting* s = find_stored_setting(field);
    const std::optional<std::string> text = files.read(s->file);
    if (!text) return std::nullopt;
    const std::optional<std::string> v = IniDocument::parse(*text).get(s->section, s->key);
    if (!v) return std::nullopt;
    return std::stod(*v);
  }
  std::optional<std::string> stored_gold() const {
    const std::optional<std::string> text = files.read("global.rhfem.ini");
    if (!text) return std::nullopt;
    const std::optional<std::string> v = IniDocument::parse(*text).get("data", "rhfem");
    return v ? std::optional(base64_decode(*v)) : std::nullopt;
  }
  // Every pending colour differs from its applied one.
  void pick_everything() {
    st.original_number_color = colour_value({200, 30, 30, 255});
    st.original_flip_color = colour_value({20, 20, 20, 255});
    st.original_bgc_color = colour_value({0, 40, 80, 255});
  }
};

TEST_F(ApplyTest, NineGoldBuysCardAndBackgroundButNotDigits) {
  pick_everything();
  st.rhfem = 9;
  EXPECT_EQ(apply_frame(st, ColourTarget::Number), 4);
  EXPECT_EQ(apply_frame(st, ColourTarget::Flip), 1);
  EXPECT_EQ(apply_frame(st, ColourTarget::Background), 1);

  EXPECT_EQ(apply_colour(st, store, ColourTarget::Number), ApplyResult::Unchanged);
  EXPECT_EQ(st.test_number_color, 2761503);
  EXPECT_EQ(st.rhfem, 9);
  // Both files are written even so.
  EXPECT_EQ(stored_colour("test_number_color"), 2761503);
  EXPECT_EQ(stored_gold(), "9");

  EXPECT_EQ(apply_colour(st, store, ColourTarget::Flip), ApplyResult::Applied);
  EXPECT_EQ(st.test_flip_color, colour_value({20, 20, 20, 255}));
  EXPECT_EQ(st.rhfem, 8);
  EXPECT_EQ(stored_gold(), "8");
  EXPECT_EQ(stored_colour("test_flip_color"), st.test_flip_color);

  EXPECT_EQ(apply_colour(st, store, ColourTarget::Background), ApplyResult::Applied);
  EXPECT_EQ(st.rhfem, 7);
  EXPECT_EQ(stored_gold(), "7");
  EXPECT_EQ(stored_colour("test_bgc_color"), colour_value({0, 40, 80, 255}));
  // Applying is the copy alone: the channels follow in the buttons' draws.
  EXPECT_EQ(st.test_red, 255);
}

TEST_F(ApplyTest, ThresholdsAndTheSecondPress) {
  struct Row {
    ColourTarget target;
    double gold;
    bool applies;
  } rows[] = {
      {ColourTarget::Number, 10, true},    {ColourTarget::Number, 9.9999999, true}, {ColourTarget::Number, 9.5, false},
      {ColourTarget::Flip, 5, true},       {ColourTarget::Flip, 4, false},          {ColourTarget::Background, 1, true},
      {ColourTarget::Background, 0, false}, {ColourTarget::Background, -3, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << colour_target(r.target).name << " with " << r.gold);
    st = AppState{};
    pick_everything();
    st.rhfem = r.gold;
    const ColourTargetRow& row = colour_target(r.target);
    const double before = st.*row.applied;
    EXPECT_EQ(apply_frame(st, r.target), r.applies ? 1 : row.locked_frame);
    apply_colour(st, store, r.target);
    EXPECT_EQ(st.*row.applied, r.applies ? st.*row.pending : before);
    EXPECT_DOUBLE_EQ(st.rhfem, r.applies ? r.gold - 1 : r.gold);
    // The second press finds pending and applied equal (or still too little gold).
    const double after_first = st.rhfem;
    EXPECT_EQ(apply_colour(st, store, r.target), ApplyResult::Unchanged);
    EXPECT_DOUBLE_EQ(st.rhfem, after_first);
  }
}

TEST_F(ApplyTest, TheBackgroundReachesColorAAndNoCard) {
  pick_everything();
  st.rhfem = 3;
  apply_colour(st, store, ColourTarget::Background);
  publish_applied(st, ColourTarget::Background);
  EXPECT_EQ(st.color_a, colour_value({0, 40, 80, 255}));
  EXPECT_EQ(st.test_red, 255);
  EXPECT_EQ(st.test_green, 255);
  EXPECT_EQ(st.test_blue, 255);
  EXPECT_EQ(st.test_red2, 31);
  // The digit button's draw splits its applied colour, red from the low byte.
  st.test_number_color = colour_value({200, 30, 30, 255});
  publish_applied(st, ColourTarget::Number);
  EXPECT_EQ(st.test_red2, 200);
  EXPECT_EQ(st.test_green2, 30);
  EXPECT_EQ(st.test_blue2, 30);
  // A picker's draw writes the pending colour whole and, for the digits, split.
  write_pending(st, ColourTarget::Flip, {1, 2, 3, 255});
  EXPECT_EQ(st.original_flip_color, 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(st.original_red, 1);
  EXPECT_EQ(st.original_blue, 3);
}

TEST_F(ApplyTest, AColourThatCannotBeWrittenIsNotBought) {
  pick_everything();
  st.rhfem = 12;
  files.fail_writes = true;
  EXPECT_EQ(apply_colour(st, store, ColourTarget::Number), ApplyResult::NotSaved);
  EXPECT_EQ(st.test_number_color, 2761503);
  EXPECT_EQ(st.rhfem, 12);
  files.fail_writes = false;
  EXPECT_EQ(apply_colour(st, store, ColourTarget::Number), ApplyResult::Applied);
  EXPECT_EQ(st.rhfem, 11);
}

// A store whose gold file cannot be written: what the disk holds when the app dies right
// after the colour was written.
class GoldFileFails : public MemoryFileStore {
 public:
  bool write_atomic(const std::string& name, const std::string& content) override {
    if (name == "global.rhfem.ini") return false;
    return MemoryFileStore::write_atomic(name, content);
  }
};

TEST_F(ApplyTest, NoMomentOnDiskShowsGoldSpentWithoutTheColour) {
  GoldFileFails broken;
  SettingsStore broken_store{broken};
  broken.files()["global.rhfem.ini"] = "[data]\nrhfem=\"" + base64_encode("6") + "\"\n";
  pick_everything();
  st.rhfem = 6;
  EXPECT_EQ(apply_colour(st, broken_store, ColourTarget::Flip), ApplyResult::Applied);
  // The colour is on disk; the balance on disk is still the old one, so a restart finds
  // the colour bought and the gold not yet taken, never the reverse.
  AppState next;
  broken_store.load_all(next);
  EXPECT_EQ(next.test_flip_color, colour_value({20, 20, 20, 255}));
  EXPECT_EQ(next.rhfem, 6);
  EXPECT_EQ(st.rhfem, 5);  // the next successful save carries the spent gold to disk
}

TEST(ColourFiles, ADamagedColourFileLoadsTheDefault) {
  struct Row {
    const char* content;
    double number, flip, bgc;
  } rows[] = {
      {"13158600", 13158600, 13158600, 13158600},
      {"junk", 2761503, 16777215, 0},
      {"-1", 2761503, 16777215, 0},
      {"16777216", 2761503, 16777215, 0},
      {"1099511627776", 2761503, 16777215, 0},
      {"12.5", 2761503, 16777215, 0},
      {"nan", 2761503, 16777215, 0},
      {"", 2761503, 16777215, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.content);
    MemoryFileStore files;
    for (const char* field : {"test_number_color", "test_flip_color", "test_bgc_color"}) {
      const StoredSetting* s = find_stored_setting(field);
      files.files()[s->file] = "[" + s->section + "]\n" + s->key + "=" + r.content + "\n";
    }
    // The gold beside them is untouched by their damage.
    files.files()["global.rhfem.ini"] = "[data]\nrhfem=\"" + base64_encode("4") + "\"\n";
    SettingsStore store{files};
    AppState st;
    store.load_all(st);
    EXPECT_EQ(st.test_number_color, r.number);
    EXPECT_EQ(st.test_flip_color, r.flip);
    EXPECT_EQ(st.test_bgc_color, r.bgc);
    EXPECT_EQ(st.rhfem, 4);
  }
}

}  // namespace
}  // namespace qv
