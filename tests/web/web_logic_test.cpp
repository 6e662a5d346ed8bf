// The web frontend's pure parts, natively: frame schedule, letterbox, render scale,
// locale, keys, store links and storage names. The browser side has its own test
// (tests/web/browser_test.mjs).
#include <gtest/gtest.h>

#include <string>

#include "web/browser_text.h"
#include "web/frame_pacer.h"
#include "web/viewport.h"

namespace qv::web {
namespace {

constexpr double kStep = 1000.0 / 60;

TEST(RafPacer, RunsEveryDueFrameAndNoMore) {
  RafPacer pacer(60);
  EXPECT_EQ(pacer.frames_due(1000), 1);
  // Callbacks on a 60 Hz display, each a little early or late: one frame each.
  const double jitter[] = {0, -3, 4, -7, 6, 0, 2, -5, 0};
  uint64_t frames = 1;
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    const int n = pacer.frames_due(1000 + k * kStep + jitter[k - 1]);
    EXPECT_EQ(n, 1);
    frames += n;
  }
  EXPECT_EQ(frames, 10u);
  // A 120 Hz display: every other callback finds nothing due.
  int ran = 0;
  for (int k = 1; k <= 120; ++k) ran += pacer.frames_due(1000 + 9 * kStep + k * kStep / 2);
  EXPECT_EQ(ran, 60);
}

TEST(RafPacer, DriftFreeOverALongRun) {
  // 50 fps on callbacks every 7 ms: after an hour exactly the frames due have run.
  RafPacer pacer(50);
  uint64_t frames = 0;
  const double start = 12.5;
  double t = start;
  for (; t < start + 3600e3; t += 7) frames += static_cast<uint64_t>(pacer.frames_due(t));
  t -= 7;
  const double due = std::floor((t - (start - 10)) * 50 / 1000) + 1;
  EXPECT_EQ(frames, static_cast<uint64_t>(due));
  EXPECT_EQ(pacer.restarts(), 0u);
}

TEST(RafPacer, LongPauseRunsACappedBurstThenRestarts) {
  RafPacer pacer(60, 4);
  pacer.frames_due(0);
  // Three frames late is made up at once.
  EXPECT_EQ(pacer.frames_due(3.2 * kStep), 3);
  // Two seconds away: four frames, a fresh schedule from there.
  EXPECT_EQ(pacer.frames_due(2000), 4);
  EXPECT_EQ(pacer.restarts(), 1u);
  EXPECT_EQ(pacer.frames_due(2000 + 0.4 * kStep), 0);
  EXPECT_EQ(pacer.frames_due(2000 + 0.6 * kStep), 1);
}

TEST(RafPacer, RestartAndBadStamps) {
  RafPacer pacer(60);
  pacer.frames_due(100);
  pacer.restart();
  // Back from a hidden tab: one frame at once, then the step from there.
  EXPECT_EQ(pacer.frames_due(90000), 1);
  EXPECT_EQ(pacer.frames_due(90000 + kStep), 1);
  EXPECT_EQ(pacer.frames_due(std::nan("")), 0);
  EXPECT_EQ(pacer.frames_due(90000 + 2 * kStep), 1);
  EXPECT_EQ(pacer.frames_due(50), 1);  // time went backwards: start over
  EXPECT_EQ(pacer.frames_due(50), 0);
  EXPECT_EQ(pacer.frames_due(50 + kStep), 1);
}

TEST(Viewport, LetterboxAndPointerMapping) {
  struct Row {
    double w, h, x, y, bw, bh;
  };
  const Row rows[] = {
      {1280, 720, 0, 0, 1280, 720},       // exact
      {844, 390, 75.33, 0, 693.33, 390},  // phone landscape: bars left and right
      {390, 844, 0, 312.31, 390, 219.38},  // phone portrait: bars above and below
      {2560, 1440, 0, 0, 2560, 1440},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
    const CssBox b = fit_viewport(r.w, r.h);
    EXPECT_NEAR(b.x, r.x, 0.01);
    EXPECT_NEAR(b.y, r.y, 0.01);
    EXPECT_NEAR(b.w, r.bw, 0.01);
    EXPECT_NEAR(b.h, r.bh, 0.01);
    EXPECT_NEAR(b.logical_x(b.css_x(1000)), 1000, 1e-9);
    EXPECT_NEAR(b.logical_y(b.css_y(500)), 500, 1e-9);
    EXPECT_NEAR(b.logical_x(b.x + b.w), 1280, 1e-9);
    // A point on the left bar lies off the app.
    if (b.x > 1) {
      EXPECT_LT(b.logical_x(b.x / 2), 0);
    }
  }
  const CssBox none = fit_viewport(0, std::nan(""));
  EXPECT_EQ(none.w, 1280);
}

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

TEST(BrowserText, LocaleFromLanguageTag) {
  struct Row {
    const char* tag;
    const char* language;
    const char* region;
  };
  const Row rows[] = {
      {"en-US", "en", "us"},    {"de", "de", ""},          {"bn-IN", "bn_IN", "in"}, {"km-KH", "km_KH", "kh"},
      {"bn", "bn", ""},         {"zh-Hans-CN", "zh", "cn"}, {"zh-TW", "zh", "tw"},    {"es-419", "es", "419"},
      {"pt_BR", "pt", "br"},    {"EN-gb", "en", "gb"},     {"", "en", ""},           {"x", "en", ""},
      {"1234-US", "en", ""},    {"fil-PH", "fil", "ph"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tag);
    const LocaleCodes c = locale_from_tag(r.tag);
    EXPECT_EQ(c.language, r.language);
    EXPECT_EQ(c.region, r.region);
  }
}

TEST(BrowserText, KeysStoreLinksAndStorageNames) {
  EXPECT_EQ(key_from_dom("Escape"), Key::Back);
  EXPECT_EQ(key_from_dom("Shift"), Key::Shift);
  EXPECT_EQ(key_from_dom(" "), Key::Space);
  EXPECT_EQ(key_from_dom("ArrowLeft"), Key::Left);
  EXPECT_EQ(key_from_dom("ArrowRight"), Key::Right);
  EXPECT_FALSE(key_from_dom("BrowserBack").has_value());  // the browser keeps its Back
  EXPECT_FALSE(key_from_dom("a").has_value());

  EXPECT_EQ(web_url_for_store_link("market://details?id=com.example.clock"),
            "https://play.google.com/store/apps/details?id=com.example.clock");
  EXPECT_EQ(web_url_for_store_link("https://example.org/x"), "https://example.org/x");
  EXPECT_EQ(web_url_for_store_link("market://details?id="), "");
  EXPECT_EQ(web_url_for_store_link("market://details?id=a&b=javascript:1"), "");
  EXPECT_EQ(web_url_for_store_link("javascript:alert(1)"), "");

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
