// Desktop backend: the calendar service on the system clocks (see system_calendar.h).
#include "app/desktop/system_calendar.h"

#include <time.h>

namespace qv::desktop {

namespace {

int64_t clock_ms(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

LocalTime SystemCalendar::now() const { return zone_.local_from_utc_ms(clock_ms(CLOCK_REALTIME)); }

int64_t SystemCalendar::elapsed_ms() const { return clock_ms(CLOCK_BOOTTIME); }

}  // namespace qv::desktop
