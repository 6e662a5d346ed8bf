// IANA time zones read from the system's tz database (TZif files), so that daylight-saving
// days behave exactly as on a phone. Pure computation once loaded; no global state.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/calendar.h"

namespace qv {

class TimeZone {
 public:
  // UTC with no transitions.
  TimeZone();

  // Loads `name` (for example "Europe/London") from `zoneinfo_dir`. Returns nullopt for an
  // unknown or unreadable zone, or a name that tries to leave the directory.
  static std::optional<TimeZone> load(const std::string& name,
                                      const std::string& zoneinfo_dir = "/usr/share/zoneinfo");

  // Reads a TZif file at `path` and names the zone `name`. Nullopt when the file is missing,
  // unreadable or malformed.
  static std::optional<TimeZone> load_file(const std::string& path, std::string name);
  // The same from a TZif file's bytes.
  static std::optional<TimeZone> from_tzif(const std::string& bytes, std::string name);
  // A zone ruled by a POSIX TZ string alone, such as "EST5EDT,M3.2.0,M11.1.0", named by it.
  // Nullopt when the string is malformed.
  static std::optional<TimeZone> from_posix_rule(const std::string& rule);

  // The zone the machine runs in: the TZ variable when it names a loadable zone (a zone
  // name, a TZif path or a POSIX rule), else /etc/localtime, else UTC.
  static TimeZone system_local();

  const std::string& name() const { return name_; }

  // Offset of local time from UTC at a UTC instant, in seconds.
  int offset_at(int64_t utc_seconds) const;

  // The local calendar reading at a UTC instant given in milliseconds since 1970. Instants
  // are clamped to about 300,000 years either side of 1970. Remembers the offset's span and
  // the local day of the last answer (see Recent), so one zone is for one thread at a time.
  LocalTime local_from_utc_ms(int64_t utc_ms) const;

  // The UTC instant of a local wall-clock reading. A reading that a daylight-saving change
  // repeats has two answers: `second_occurrence` picks the later one. A reading that the
  // change skips is taken with the offset in force before the gap.
  int64_t utc_ms_from_local(int year, int month, int day, int hour, int minute, int second,
                            int millisecond, bool second_occurrence = false) const;

 private:
  struct Transition {
    int64_t at;      // UTC seconds
    int32_t offset;  // seconds east of UTC from `at` on
  };
  std::string name_ = "UTC";
  std::vector<Transition> transitions_;
  int32_t initial_offset_ = 0;
  // Rule for instants after the last transition (the TZif footer), when present.
  struct PosixRule;
  std::shared_ptr<const PosixRule> rule_;

  // The offset in force at `lo`, then every instant in (lo, hi] where it may change.
  std::vector<Transition> changes_between(int64_t lo, int64_t hi) const;

  // offset_at(utc), and the UTC seconds [from, until) around utc that all have that offset.
  int32_t offset_span(int64_t utc, int64_t& from, int64_t& until) const;

  // A clock reads the zone every frame, and nearly every reading falls in the same offset
  // span and local day as the last: those are kept, so that such a reading needs neither a
  // search of the transitions (nor the rule's dates) nor the civil date worked out again.
  struct Recent {
    int64_t from = 0, until = 0;  // UTC seconds where `offset` holds; empty at first
    int32_t offset = 0;
    int64_t day = INT64_MIN;  // local day number of the date below
    int year = 1970, month = 1, mday = 1, weekday = 4;
  };
  mutable Recent recent_;
};

}  // namespace qv
