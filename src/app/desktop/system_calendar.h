// Desktop backend: the calendar service on the system clocks.
//
// Implements: local time from CLOCK_REALTIME through the system's IANA zone, elapsed time
// from CLOCK_BOOTTIME (it keeps counting while the machine sleeps). Lacks: following a change
// of the system's zone while running; the zone is read once at start, as the app's language is.
#pragma once
#include <string>

#include "platform/calendar.h"
#include "app/common/timezone.h"

namespace qv::desktop {

class SystemCalendar : public Calendar {
 public:
  explicit SystemCalendar(TimeZone zone) : zone_(std::move(zone)) {}
  LocalTime now() const override;
  int64_t elapsed_ms() const override;
  LocalTime later(const LocalTime& reading, int64_t ms) const override {
    return zone_.local_from_utc_ms(utc_ms_of(reading) + ms);
  }
  const TimeZone& zone() const { return zone_; }

 private:
  TimeZone zone_;
};

}  // namespace qv::desktop
