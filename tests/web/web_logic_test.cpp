// The web frontend's pure parts, natively: render scale, keys and storage names. The
// browser side has its own test (tests/web/browser_test.mjs).
#include <gtest/gtest.h>

#include <string>

#include "web/browser_text.h"
#include "web/viewport.h"

namespace qv::web {
namespace {

TEST(Viewport, RenderScaleFromTheScreenInLandscape) {
  struct Row {
    double w, h, dpr, requested, scale;
  };
  const Row rows[] = {
      {1280, 720, 1, 0, 1},        // headless default
      {390, 844, 3, 0, 1.625},     // a phone, upright or sideways alike
      {844, 390, 3, 0, 1.625},
      {1920, 1080, 1, 0, 1.5},     // desktop monitor
      {1920, 1080, 2, 0, 2},       // clamped
      {320, 240, 1, 0, 0.5},       // clamped from below
      {1366, 768, 1, 0, 1.125},    // eighths
      {1280, 720, 1, 0.7, 0.75},   // asked for in the address
      {1280, 720, 1, 9, 2},
      {0, 0, std::nan(""), 0, 1},  // nothing known
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + "@" + std::to_string(r.dpr));
    EXPECT_EQ(choose_render_scale(r.w, r.h, r.dpr, r.requested), r.scale);
  }
}

TEST(BrowserText, KeysAndStorageNames) {
  EXPECT_EQ(key_from_dom("Escape"), Key::Back);
  EXPECT_EQ(key_from_dom("Shift"), Key::Shift);
  EXPECT_EQ(key_from_dom(" "), Key::Space);
  EXPECT_EQ(key_from_dom("ArrowLeft"), Key::Left);
  EXPECT_EQ(key_from_dom("ArrowRight"), Key::Right);
  EXPECT_FALSE(key_from_dom("BrowserBack").has_value());  // the browser keeps its Back
  EXPECT_FALSE(key_from_dom("a").has_value());

  EXPECT_EQ(storage_key("global.time_on8.ini"), "quorvane:global.time_on8.ini");
  for (const char* bad : {"", ".", "..", "a/b", "a\\b"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(valid_file_name(bad));
  }
  EXPECT_FALSE(valid_file_name(std::string("a\0b", 3)));
  EXPECT_TRUE(valid_file_name("luxtime.ini"));
}

}  // namespace
}  // namespace qv::web
