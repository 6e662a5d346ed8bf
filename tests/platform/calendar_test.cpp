#include "platform/calendar.h"

#include <gtest/gtest.h>

#include <string>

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
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + "-" + std::to_string(r.day) + " " +
                 std::to_string(r.hour) + ":" + std::to_string(r.minute) + ":" + std::to_string(r.second));
    EXPECT_EQ(second_of_year_of(r.year, r.month, r.day, r.hour, r.minute, r.second), r.expected);
  }
}

}  // namespace
}  // namespace qv
