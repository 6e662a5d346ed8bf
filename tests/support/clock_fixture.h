// A small app for the display and screen tests: canvas, image library, runtime and app on
// the fake platform, frames run one by one. The wall clock is the fake calendar in UTC.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/image_ids.h"
#include "core/app.h"
#include "headless/fake_services.h"
#include "platform/calendar.h"
#include "platform/civil.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"

namespace qv::testing {

inline constexpr double kTestRenderScale = 0.25;
inline constexpr double kTestFps = 60;

// Built once: the art is the same for every test.
inline const ImageLibrary& shared_art() {
  static const ImageLibrary lib = [] {
    ImageLibrary l;
    art::build_all(l, kTestRenderScale);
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
