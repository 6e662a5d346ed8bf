/*
 * Converts wall-clock readings to plain counts of seconds or milliseconds and back. `later` turns
 * a reading into a local millisecond count, shifts it, then splits it into date and time again,
 * with the offset carried over unchanged.
 */
#include "platform/calendar.h"

#include "platform/civil.h"

namespace qv {

namespace {

// Days of the year before each month's first, in a common year.
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr bool is_leap(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

}  // namespace

double second_of_year_of(int year, int month, int day, int hour, int minute, int second) {
  // Read every frame: a month's first from the table rather than two day numbers, which
  // cost 64-bit divisions (real ones on WebAssembly).
  const int64_t before = month >= 1 && month <= 12
                             ? kDaysBefore[month - 1] + (month > 2 && is_leap(year))
                             : days_from_civil(year, month, 1) - days_from_civil(year, 1, 1);
  // 1 March of a leap year gives 59 + 1 + 0 = 60 whole days, so 5,184,000 seconds at midnight.
  const int64_t days = before + (day - 1);
  return static_cast<double>(days * 86400 + int64_t{hour} * 3600 + int64_t{minute} * 60 + second);
}

int64_t utc_ms_of(const LocalTime& t) {
  const int64_t local = days_from_civil(t.year, t.month, t.day) * 86400 + int64_t{t.hour} * 3600 +
                        int64_t{t.minute} * 60 + t.second;
  return (local - t.utc_offset_seconds) * 1000 + t.millisecond;
}

LocalTime Calendar::later(const LocalTime& reading, int64_t ms) const {
  // utc_ms_of subtracts the offset, so adding it back gives milliseconds of local time, from which
  // the date can be split.
  const int64_t local_ms = utc_ms_of(reading) + int64_t{reading.utc_offset_seconds} * 1000 + ms;
  // Integer division truncates towards zero, so negative values are shifted first to round down:
  // -1 ms gives second -1 and, below, day -1, 23:59:59 and millisecond 999.
  const int64_t local = (local_ms >= 0 ? local_ms : local_ms - 999) / 1000;
  const int64_t days = (local >= 0 ? local : local - 86399) / 86400;
  const int64_t in_day = local - days * 86400;
  const CivilDate date = civil_from_days(days);
  LocalTime t;
  t.year = static_cast<int>(date.year);
  t.month = date.month;
  t.day = date.day;
  t.weekday = weekday_from_days(days);
  t.hour = static_cast<int>(in_day / 3600);
  t.minute = static_cast<int>(in_day / 60 % 60);
  t.second = static_cast<int>(in_day % 60);
  t.millisecond = static_cast<int>(local_ms - local * 1000);
  t.utc_offset_seconds = reading.utc_offset_seconds;
  return t;
}

double Calendar::second_of_year() const {
  const LocalTime t = now();
  return second_of_year_of(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace qv
