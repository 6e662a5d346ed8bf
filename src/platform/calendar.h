// The one source of wall-clock time for the app. Every read of "now" goes through here,
// so tests and the headless driver can move time exactly and frame by frame.
#pragma once
#include <cstdint>

namespace qv {

// A local date and time as the phone's calendar shows it.
struct LocalTime {
  int year = 1970;
  int month = 1;     // 1..12
  int day = 1;       // 1..31
  int weekday = 4;   // 0 = Sunday
  int hour = 0;      // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int utc_offset_seconds = 0;  // local minus UTC at this instant
};

// Seconds since 1 January 00:00:00 of `year` for a date built from its parts. Parts out of
// range carry over arithmetically (31 December, 24:60:60 lands past the year's end).
double second_of_year_of(int year, int month, int day, int hour, int minute, int second);

// The UTC instant of a reading, in milliseconds since 1970 (the reading carries its offset).
int64_t utc_ms_of(const LocalTime& t);

class Calendar {
 public:
  virtual ~Calendar() = default;

  // The local time now. One read per frame is the budget: callers that need several
  // fields take one LocalTime and read them from it.
  virtual LocalTime now() const = 0;

  // Milliseconds on a clock that never jumps with local time (time zone, daylight saving,
  // the user setting the clock) and that keeps counting while the device sleeps.
  virtual int64_t elapsed_ms() const = 0;

  // The local time `ms` milliseconds after (or before) one of this calendar's readings, by
  // the zone's rules: on a daylight-saving night the reading plus 50 ms may be an hour
  // later. The base keeps the reading's offset; a calendar that knows its zone overrides it.
  // A conversion, not a read of the clock.
  virtual LocalTime later(const LocalTime& reading, int64_t ms) const;

  // Convenience reads built on now().
  double second_of_year() const;
  int year() const { return now().year; }
};

}  // namespace qv
