#include "platform/calendar.h"

#include "platform/civil.h"

namespace qv {

double second_of_year_of(int year, int month, int day, int hour, int minute, int second) {
  const int64_t days = days_from_civil(year, month, 1) - days_from_civil(year, 1, 1) + (day - 1);
  return static_cast<double>(days * 86400 + int64_t{hour} * 3600 + int64_t{minute} * 60 + second);
}

double Calendar::second_of_year() const {
  const LocalTime t = now();
  return second_of_year_of(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace qv
