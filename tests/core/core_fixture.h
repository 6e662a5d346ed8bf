// A whole app context on fake services, for the core tests: state, runtime, settings store.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/app.h"
#include "headless/fake_services.h"
#include "platform/civil.h"
#include "runtime/runtime.h"

namespace qv::test {

inline constexpr double kFps = 60;

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The calendar is set before the App is built, so whatever its constructor reads from the
    // clock already comes from this fixed moment.
    set_local_time(2024, 3, 10, 12, 0, 0);
    app = std::make_unique<App>(rt, platform.services());
  }

  void set_local_time(int year, int month, int day, int hour, int minute, int second) {
    // Days become seconds, the time of day is added, and the sum is scaled to microseconds:
    // 12:00:00 adds 43200 s to the day's start.
    platform.calendar.set_utc_us((days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second) * 1000000);
  }
  void advance_seconds(double s) { platform.calendar.advance_us(int64_t(s * 1e6)); }
  double now() const { return platform.calendar.second_of_year(); }

  std::map<std::string, std::string>& files() { return platform.memory_files.files(); }
  int questions() const { return platform.log.count("question"); }

  FakePlatform platform;
  Canvas canvas{1.0};
  ImageLibrary images;
  // Takes canvas and images, so it must stay declared below them; app is built on rt and, declared
  // last, is destroyed first.
  Runtime rt{canvas, images, kFps};
  std::unique_ptr<App> app;
};

}  // namespace qv::test
