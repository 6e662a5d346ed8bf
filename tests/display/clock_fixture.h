// A small app for the display and screen tests: canvas, image library, runtime and app on
// the fake platform, frames run one by one. The wall clock is the fake calendar in UTC.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/image_ids.h"
#include "core/app.h"
#include "headless/fake_services.h"
#include "platform/calendar.h"
#include "platform/civil.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"

#if __has_include("art/art.h")
#include "art/art.h"
#define QV_HAVE_ART 1
#endif

namespace qv::testing {

inline constexpr double kTestRenderScale = 0.25;
inline constexpr double kTestFps = 60;

// Plain stand-ins for the art with the documented sizes and origins, for trees without
// the generated art: white cards, an ink block, a few frames each.
inline std::shared_ptr<const ImageSet> stub_set(const std::string& name, double w, double h, double ox, double oy,
                                                int frames, double scale) {
  auto set = std::make_shared<ImageSet>();
  set->name = name;
  set->width = w;
  set->height = h;
  set->origin_x = ox;
  set->origin_y = oy;
  set->render_scale = scale;
  const int pw = std::max(1, int(w * scale)), ph = std::max(1, int(h * scale));
  for (int f = 0; f < frames; ++f) {
    Bitmap bm(pw, ph, {255, 255, 255, 255});
    for (int yy = ph / 4; yy < 3 * ph / 4; ++yy)
      for (int xx = pw / 4; xx < 3 * pw / 4; ++xx) bm.at(xx, yy) = {31, 35, 42, 255};
    set->frames.push_back(std::move(bm));
  }
  return set;
}

inline void add_stub_art(ImageLibrary& lib, double scale) {
  for (int d = 0; d < 20; ++d) lib.put(d, stub_set("digit", 230, 340, 0, 0, 3, scale));
  lib.put(art::kBadgePm, stub_set("pm", 400, 200, 0, 0, 1, scale));
  lib.put(art::kBadgeAm, stub_set("am", 400, 200, 0, 0, 1, scale));
  for (int w = art::kWeekdayMonday; w <= art::kWeekdaySunday; ++w) lib.put(w, stub_set("weekday", 460, 340, 0, 0, 3, scale));
  lib.put(art::kAnalogThemed, stub_set("themed", 560, 560, 280, 280, 3, scale));
  for (int b = art::kButtonAlertMode; b <= art::kButtonAnalog; ++b) lib.put(b, stub_set("button", 84, 84, 42, 42, 3, scale));
  lib.put(art::kDial, stub_set("dial", 560, 560, 280, 280, 1, scale));
  for (int h = art::kHourHand; h <= art::kSecondHand; ++h) lib.put(h, stub_set("hand", 20, 240, 10, 230, 1, scale));
  lib.put(art::kCentreCap, stub_set("cap", 40, 40, 20, 20, 2, scale));
}

// Built once: the art is the same for every test.
inline const ImageLibrary& shared_art() {
  static const ImageLibrary lib = [] {
    ImageLibrary l;
#ifdef QV_HAVE_ART
    art::build_all(l, kTestRenderScale);
#else
    add_stub_art(l, kTestRenderScale);
#endif
    return l;
  }();
  return lib;
}

struct ClockFixture : ::testing::Test {
  FakePlatform platform;
  Canvas canvas{kTestRenderScale};
  ImageLibrary images = shared_art();
  Runtime rt{canvas, images, kTestFps};
  App app{rt, platform.services()};

  // Sets the wall clock (UTC) and the displayed clock fields to a local time.
  void set_clock(int year, int month, int day, int h, int m, int s) {
    const int64_t days = days_from_civil(year, month, day);
    platform.calendar.set_utc_us(((days * 86400) + h * 3600 + m * 60 + s) * int64_t{1000000});
    app.state.new_ss = second_of_year_of(year, month, day, h, m, s);
    app.state.cF_hh = h;
    app.state.cF_mm = m;
    app.state.cF_ss = s;
  }
  void set_clock(int h, int m, int s) { set_clock(2024, 3, 13, h, m, s); }

  // The calendar reads back what set_clock gave it (false while the time-zone reader is
  // still a stand-in).
  bool calendar_works() {
    set_clock(2024, 3, 13, 10, 20, 30);
    const LocalTime t = platform.calendar.now();
    return t.year == 2024 && t.month == 3 && t.day == 13 && t.hour == 10 && t.weekday == 3;
  }

  // Shows a screen built by `build` (registered as "test").
  void show(std::function<void(Runtime&)> build) {
    rt.register_screen("test", std::move(build));
    rt.goto_screen("test");
  }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) rt.run_frame();
  }

  template <class T>
  T* find(const std::string& role) const {
    for (T* c : rt.all<T>())
      if (c->role() == role) return c;
    return nullptr;
  }

  // Draw commands of the last frame that show image set `id`.
  std::vector<DrawCommand> commands_of(ImageSetId id) const {
    std::vector<DrawCommand> out;
    const ImageSet* set = images.get(id);
    for (const DrawCommand& c : canvas.display_list())
      if (c.image != nullptr && c.image == set) out.push_back(c);
    return out;
  }
  // Image set number a draw command shows, or -1.
  ImageSetId id_of(const DrawCommand& c) const {
    for (int id = 0; id < 200; ++id)
      if (images.get(id) != nullptr && images.get(id) == c.image) return id;
    return -1;
  }
};

}  // namespace qv::testing
