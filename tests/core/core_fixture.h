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

// A wall clock in UTC that moves only when told. The core needs no time zone, and this
// keeps its tests off the time-zone database.
class UtcCalendar : public Calendar {
 public:
  LocalTime now() const override {
    const int64_t ms = utc_us / 1000;
    const int64_t days = (ms >= 0 ? ms : ms - 86399999) / 86400000;
    const int64_t in_day = ms - days * 86400000;
    const CivilDate d = civil_from_days(days);
    LocalTime t;
    t.year = int(d.year);
    t.month = d.month;
    t.day = d.day;
    t.weekday = weekday_from_days(days);
    t.hour = int(in_day / 3600000);
    t.minute = int(in_day / 60000 % 60);
    t.second = int(in_day / 1000 % 60);
    t.millisecond = int(in_day % 1000);
    return t;
  }
  int64_t elapsed_ms() const override { return elapsed_us / 1000; }
  int64_t utc_us = 0;
  int64_t elapsed_us = 0;
};

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    set_local_time(2024, 3, 10, 12, 0, 0);
    Services services = platform.services();
    services.calendar = &calendar;
    app = std::make_unique<App>(rt, services);
  }

  void set_local_time(int year, int month, int day, int hour, int minute, int second) {
    calendar.utc_us = ((days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second)) * 1000000;
  }
  void advance_seconds(double s) {
    calendar.utc_us += int64_t(s * 1e6);
    calendar.elapsed_us += int64_t(s * 1e6);
  }
  double now() const { return calendar.second_of_year(); }

  std::map<std::string, std::string>& files() { return platform.memory_files.files(); }
  int questions() const { return platform.log.count("question"); }

  FakePlatform platform;
  UtcCalendar calendar;
  Canvas canvas{1.0};
  ImageLibrary images;
  Runtime rt{canvas, images, kFps};
  std::unique_ptr<App> app;
};

}  // namespace qv::test
