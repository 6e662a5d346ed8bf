#include "platform/calendar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include <string>

#include "headless/fake_services.h"
#include "platform/civil.h"

namespace qv {
namespace {

TEST(SecondOfYear, CountsFromNewYearAndCarriesOver) {
  struct Row {
    int year, month, day, hour, minute, second;
    double expected;
  };
  const Row rows[] = {
      {2026, 1, 1, 0, 0, 0, 0},
      {2026, 1, 1, 0, 0, 1, 1},
      {2026, 12, 31, 23, 59, 59, 365 * 86400.0 - 1},
      // 24:60:60 on 31 December runs an hour, a minute and a second past the year's end.
      {2025, 12, 31, 24, 60, 60, 365 * 86400.0 + 3660},
      {2024, 12, 31, 24, 60, 60, 366 * 86400.0 + 3660},
      {2000, 12, 31, 24, 60, 60, 366 * 86400.0 + 3660},
      {2100, 12, 31, 24, 60, 60, 365 * 86400.0 + 3660},
      {2024, 2, 29, 0, 0, 0, 59 * 86400.0},
      {2024, 3, 1, 0, 0, 0, 60 * 86400.0},
      {2026, 2, 29, 0, 0, 0, 59 * 86400.0},  // 1 March
      {2026, 1, 32, 0, 0, 0, 31 * 86400.0},  // 1 February
      {2026, 1, 1, 0, 0, -1, -1},
      {1900, 3, 1, 0, 0, 0, 59 * 86400.0},
      {-4, 3, 1, 0, 0, 0, 60 * 86400.0},
      {-100, 3, 1, 0, 0, 0, 59 * 86400.0},
      {-400, 3, 1, 0, 0, 0, 60 * 86400.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + "-" + std::to_string(r.day) + " " +
                 std::to_string(r.hour) + ":" + std::to_string(r.minute) + ":" + std::to_string(r.second));
    EXPECT_EQ(second_of_year_of(r.year, r.month, r.day, r.hour, r.minute, r.second), r.expected);
  }
}

// The months' firsts come from a table: the same as the day numbers give, in every year.
TEST(SecondOfYear, MonthTableAgreesWithDayNumbers) {
  for (int year = -1200; year <= 3200; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const double days = static_cast<double>(days_from_civil(year, month, 1) - days_from_civil(year, 1, 1));
      ASSERT_EQ(second_of_year_of(year, month, 1, 0, 0, 0), days * 86400) << year << "-" << month;
    }
  }
}

// A calendar that only tells the time: the base conversion keeps the reading's offset.
class FixedOffset : public Calendar {
 public:
  LocalTime now() const override { return {}; }
  int64_t elapsed_ms() const override { return 0; }
};

std::string text(const LocalTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d %+d w%d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.millisecond, t.utc_offset_seconds, t.weekday);
  return buf;
}

// The reading a few milliseconds on (or back), in the base's fixed offset and in a zone
// whose offset changes in between.
TEST(CalendarLater, MovesAReadingOnByTheZonesRules) {
  FixedOffset fixed;
  LocalTime eve;
  eve.year = 2026, eve.month = 12, eve.day = 31, eve.weekday = 4;
  eve.hour = 23, eve.minute = 59, eve.second = 59, eve.millisecond = 970, eve.utc_offset_seconds = 3600;
  EXPECT_EQ(text(fixed.later(eve, 50)), "2027-01-01 00:00:00.020 +3600 w5");
  EXPECT_EQ(text(fixed.later(eve, -971)), "2026-12-31 23:59:58.999 +3600 w4");
  EXPECT_EQ(utc_ms_of(fixed.later(eve, 50)) - utc_ms_of(eve), 50);

  const std::optional<TimeZone> london = TimeZone::load("Europe/London");
  ASSERT_TRUE(london);
  // 29 March 2026, 00:59:59.960 GMT: 50 ms on, the clocks have gone forward to 02:00.
  const FakeCalendar zoned(*london, (int64_t{20541} * 86400 + 3599) * 1000000 + 960000);
  const LocalTime before = zoned.now();
  EXPECT_EQ(text(before), "2026-03-29 00:59:59.960 +0 w0");
  EXPECT_EQ(text(zoned.later(before, 50)), "2026-03-29 02:00:00.010 +3600 w0");
  EXPECT_EQ(text(zoned.later(zoned.later(before, 50), -50)), text(before));
}

}  // namespace
}  // namespace qv
