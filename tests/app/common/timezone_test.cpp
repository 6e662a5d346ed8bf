/*
 * Checks TimeZone in both directions, from UTC to a local reading and back, against known
 * instants, a table of rule offsets and plain day arithmetic. Real zones come from the machine's
 * database, while TZif files built byte by byte reach the cases that database may not hold: footer
 * rules alone, slim files and damaged data. The last group sets the TZ variable and asks for the
 * system's zone, so its fixture puts the variable back after each test.
 */
#include "app/common/timezone.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/civil.h"

// Expected readings below were taken from `TZ=<zone> date -d @<seconds>` (glibc, tzdata 2025b).

namespace qv {
namespace {

// A zone that cannot be loaded is recorded as a failure and replaced by the default UTC zone, so
// the caller never dereferences an empty optional and its remaining rows still run.
TimeZone zone(const std::string& name) {
  auto z = TimeZone::load(name);
  if (!z) ADD_FAILURE() << "cannot load " << name;
  return z ? *z : TimeZone();
}

// Counts the reading's digits as if they were UTC, which makes two readings comparable by
// subtraction. Milliseconds and the offset are left out.
int64_t local_seconds(const LocalTime& t) {
  return days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// --- TZif files built in memory, for slim data, footers and corrupt input. ---

void put32(std::string& s, uint32_t v) {
  // TZif numbers are big-endian, so the top byte goes first: 1000 is written as 00 00 03 e8.
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
}
void put64(std::string& s, int64_t v) {
  // The cast to unsigned makes the shift well defined for times before 1970, whose two's
  // complement bits are what the format stores.
  put32(s, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
  put32(s, static_cast<uint32_t>(v));
}

// One transition: from the UTC second on, the offset with this index in the file's list of types
// applies.
struct Change {
  int64_t at;
  uint8_t type;
};

// Builds the 44-byte header: 4 of magic, 1 of version, 15 reserved and six 4-byte counts. The
// first three counts, for the UTC and standard indicators and the leap seconds, stay zero, so the
// data that follows needs no such sections.
std::string header(char version, uint32_t times, uint32_t types, uint32_t chars) {
  std::string s = "TZif";
  s += version;
  s += std::string(15, '\0');
  for (uint32_t count : {0u, 0u, 0u, times, types, chars}) put32(s, count);
  return s;
}

// A version 2 file as a slim zic writes it: a minimal 32-bit block, then the 64-bit data and
// the footer.
std::string tzif(const std::vector<int32_t>& offsets, const std::vector<Change>& changes, const std::string& footer) {
  // The first block has one type and one name character, 7 bytes in all: a 4-byte offset, the
  // daylight flag, the name index and the character. CorruptFilesAreRefused relies on this size to
  // find the second header.
  std::string s = header('2', 0, 1, 1);
  put32(s, 0);
  s += std::string(3, '\0');
  s += header('2', static_cast<uint32_t>(changes.size()), static_cast<uint32_t>(offsets.size()), 4);
  // The format wants all times first and then all type indexes, not pairs, hence two loops over
  // the same list.
  for (const Change& c : changes) put64(s, c.at);
  for (const Change& c : changes) s += static_cast<char>(c.type);
  for (int32_t off : offsets) {
    put32(s, static_cast<uint32_t>(off));
    // The daylight flag and the name index are both zero, so these files mark no type as daylight
    // time and give all types the same name.
    s += std::string(2, '\0');
  }
  // The explicit length keeps the closing NUL, which belongs to the four characters the header
  // announced; a plain literal would lose it.
  s += std::string("ABC\0", 4);
  return s + "\n" + footer + "\n";
}

class TzifFile : public ::testing::Test {
 protected:
  std::optional<TimeZone> load_bytes(const std::string& bytes) {
    // The running test's name is part of the path, so different tests run in parallel processes do
    // not overwrite each other's file.
    const std::string path = ::testing::TempDir() + "qv_tz_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tzif";
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before load_file opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    auto z = TimeZone::load_file(path, "Test/Zone");
    std::remove(path.c_str());
    return z;
  }
};

// --- Known readings in real zones. ---

TEST(TimeZone, LocalReadingsAroundChanges) {
  // Weekdays count from Sunday as 0. The offset is in seconds east of UTC, so New York's are
  // negative.
  struct Row {
    const char* zone;
    int64_t utc;
    int ms;
    int year, month, day, hour, minute, second, weekday, offset;
  };
  // Rows in pairs lie one second apart across a change. 1772953200 is 07:00 UTC: the second before
  // it, at -18000, reads 01:59:59, and the new offset of -14400 then makes it 03:00:00. In
  // November the clock goes from 01:59:59 back to 01:00:00 instead.
  const Row rows[] = {
      {"America/New_York", 1772953199, 999, 2026, 3, 8, 1, 59, 59, 0, -18000},
      {"America/New_York", 1772953200, 0, 2026, 3, 8, 3, 0, 0, 0, -14400},
      {"America/New_York", 1793512799, 500, 2026, 11, 1, 1, 59, 59, 0, -14400},
      {"America/New_York", 1793512800, 0, 2026, 11, 1, 1, 0, 0, 0, -18000},
      // 2040 lies past the last transition in the file: the footer rule answers.
      {"America/New_York", 2215061999, 0, 2040, 3, 11, 1, 59, 59, 0, -18000},
      {"America/New_York", 2215062000, 0, 2040, 3, 11, 3, 0, 0, 0, -14400},
      {"America/New_York", 2235621599, 0, 2040, 11, 4, 1, 59, 59, 0, -14400},
      {"America/New_York", 2235621600, 0, 2040, 11, 4, 1, 0, 0, 0, -18000},
      {"America/New_York", -1, 999, 1969, 12, 31, 18, 59, 59, 3, -18000},
      {"America/New_York", -4000000000, 0, 1843, 3, 31, 11, 57, 18, 5, -17762},  // local mean time
      {"Europe/London", 1774745999, 0, 2026, 3, 29, 0, 59, 59, 0, 0},
      {"Europe/London", 1774746000, 0, 2026, 3, 29, 2, 0, 0, 0, 3600},
      {"Europe/London", 1792889999, 0, 2026, 10, 25, 1, 59, 59, 0, 3600},
      {"Europe/London", 1792890000, 0, 2026, 10, 25, 1, 0, 0, 0, 0},
      {"Europe/London", -1, 0, 1970, 1, 1, 0, 59, 59, 4, 3600},  // British Standard Time, 1968-71
      {"Australia/Lord_Howe", 1775314799, 0, 2026, 4, 5, 1, 59, 59, 0, 39600},
      {"Australia/Lord_Howe", 1775314800, 0, 2026, 4, 5, 1, 30, 0, 0, 37800},
      {"Australia/Lord_Howe", 1791041399, 0, 2026, 10, 4, 1, 59, 59, 0, 37800},
      {"Australia/Lord_Howe", 1791041400, 0, 2026, 10, 4, 2, 30, 0, 0, 39600},
      {"Australia/Lord_Howe", 2216818799, 0, 2040, 4, 1, 1, 59, 59, 0, 39600},
      {"Australia/Lord_Howe", 2216818800, 0, 2040, 4, 1, 1, 30, 0, 0, 37800},
      {"Australia/Lord_Howe", 2233150199, 0, 2040, 10, 7, 1, 59, 59, 0, 37800},
      {"Australia/Lord_Howe", 2233150200, 0, 2040, 10, 7, 2, 30, 0, 0, 39600},
      {"Australia/Lord_Howe", -86401, 0, 1969, 12, 31, 9, 59, 59, 3, 36000},
      {"UTC", 0, 0, 1970, 1, 1, 0, 0, 0, 4, 0},
      {"UTC", -1, 999, 1969, 12, 31, 23, 59, 59, 3, 0},
      {"UTC", -4000000000, 1, 1843, 3, 31, 16, 53, 20, 5, 0},
      {"Etc/UTC", 1767225600, 0, 2026, 1, 1, 0, 0, 0, 4, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.zone) + " @" + std::to_string(r.utc));
    const TimeZone z = zone(r.zone);
    EXPECT_EQ(z.offset_at(r.utc), r.offset);
    // The second is rounded down and the milliseconds count up from it, also before 1970: -1 with
    // 999 is instant -1 ms and must read 23:59:59.999 in UTC, not 00:00:00.
    const LocalTime t = z.local_from_utc_ms(r.utc * 1000 + r.ms);
    EXPECT_EQ(t.year, r.year);
    EXPECT_EQ(t.month, r.month);
    EXPECT_EQ(t.day, r.day);
    EXPECT_EQ(t.hour, r.hour);
    EXPECT_EQ(t.minute, r.minute);
    EXPECT_EQ(t.second, r.second);
    EXPECT_EQ(t.millisecond, r.ms);
    EXPECT_EQ(t.weekday, r.weekday);
    EXPECT_EQ(t.utc_offset_seconds, r.offset);
  }
}

TEST(TimeZone, UtcFromLocalRepeatedAndSkippedReadings) {
  // second_occurrence picks the later of two instants that show the same digits. It makes no
  // difference to a reading that occurs once or was skipped.
  struct Row {
    const char* zone;
    int year, month, day, hour, minute, second;
    bool second_occurrence;
    int64_t utc;
  };
  // 01:30 on 1 November comes twice in New York, at 1793511000 and 3600 seconds later; on Lord
  // Howe Island the repeat is only 1800 seconds later. Parts beyond their range carry: 31 December
  // 24:60:60 is 1 January 01:01:00, and so is the first day of month 13.
  const Row rows[] = {
      {"America/New_York", 2026, 3, 8, 1, 59, 59, false, 1772953199},
      {"America/New_York", 2026, 3, 8, 3, 0, 0, false, 1772953200},
      {"America/New_York", 2026, 3, 8, 2, 30, 0, false, 1772955000},  // skipped: read as EST, shows 03:30
      {"America/New_York", 2026, 3, 8, 2, 30, 0, true, 1772955000},
      {"America/New_York", 2026, 11, 1, 1, 30, 0, false, 1793511000},  // EDT
      {"America/New_York", 2026, 11, 1, 1, 30, 0, true, 1793514600},   // EST, an hour later
      {"America/New_York", 2026, 11, 1, 0, 59, 59, true, 1793509199},  // not repeated
      {"America/New_York", 2026, 11, 1, 2, 0, 0, false, 1793516400},
      {"America/New_York", 2040, 11, 4, 1, 30, 0, false, 2235619800},
      {"America/New_York", 2040, 11, 4, 1, 30, 0, true, 2235623400},
      {"Europe/London", 2026, 3, 29, 1, 30, 0, false, 1774747800},  // skipped: read as GMT
      {"Europe/London", 2026, 10, 25, 1, 30, 0, false, 1792888200},
      {"Europe/London", 2026, 10, 25, 1, 30, 0, true, 1792891800},
      {"Australia/Lord_Howe", 2026, 4, 5, 1, 45, 0, false, 1775313900},  // repeated half hour
      {"Australia/Lord_Howe", 2026, 4, 5, 1, 45, 0, true, 1775315700},
      {"Australia/Lord_Howe", 2026, 10, 4, 2, 15, 0, false, 1791042300},  // skipped half hour
      {"UTC", 2026, 1, 1, 0, 0, 0, false, 1767225600},
      {"UTC", 2026, 12, 31, 24, 60, 60, false, 1798765260},  // parts carry over
      {"UTC", 2026, 13, 1, 1, 1, 0, false, 1798765260},
      {"UTC", 1969, 12, 31, 23, 59, 59, false, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.zone) + " " + std::to_string(r.year) + "-" + std::to_string(r.month) + "-" +
                 std::to_string(r.day) + " " + std::to_string(r.hour) + ":" + std::to_string(r.minute) +
                 (r.second_occurrence ? " second" : " first"));
    // The 250 ms must come through unchanged whichever offset is chosen.
    EXPECT_EQ(zone(r.zone).utc_ms_from_local(r.year, r.month, r.day, r.hour, r.minute, r.second, 250,
                                             r.second_occurrence),
              r.utc * 1000 + 250);
  }
  // Milliseconds carry into seconds above 999 and borrow below zero.
  EXPECT_EQ(TimeZone().utc_ms_from_local(1970, 1, 1, 0, 0, 0, 1500), 1500);
  EXPECT_EQ(TimeZone().utc_ms_from_local(1970, 1, 1, 0, 0, 0, -1), -1);
}

// Every UTC instant reads back from its local reading (the first or second occurrence), and
// every wall reading reads back unchanged unless a change skipped it.
void check_round_trip(const TimeZone& z, int64_t u) {
  SCOPED_TRACE(z.name() + " @" + std::to_string(u));
  const LocalTime t = z.local_from_utc_ms(u);
  // A reading that occurs once gives the same instant for both flags. A repeated one gives two,
  // and u must be one of them, with the first never later than the second.
  const int64_t first = z.utc_ms_from_local(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond, false);
  const int64_t second = z.utc_ms_from_local(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond, true);
  ASSERT_TRUE(first == u || second == u);
  ASSERT_LE(first, u);
  ASSERT_GE(second, u);
  // Both answers have to show the very digits they were made from, so a wrong offset cannot pass
  // just by bracketing u.
  ASSERT_EQ(local_seconds(z.local_from_utc_ms(first)), local_seconds(t));
  ASSERT_EQ(local_seconds(z.local_from_utc_ms(second)), local_seconds(t));

  // The same digits read as a wall clock: a skipped reading moves on by the gap's length.
  const int64_t wall = u / 1000;
  // Division and remainder truncate toward zero here, so this part needs u at or after 1970.
  const CivilDate d = civil_from_days(wall / 86400);
  const int sod = static_cast<int>(wall % 86400);
  const int64_t utc =
      z.utc_ms_from_local(static_cast<int>(d.year), d.month, d.day, sod / 3600, sod / 60 % 60, sod % 60, 0) / 1000;
  const LocalTime back = z.local_from_utc_ms(utc * 1000);
  // Zero when the wall reading exists. Otherwise it is the length of the gap: 02:30 on 8 March
  // 2026 in New York comes back as 03:30, so moved is 3600.
  const int64_t moved = local_seconds(back) - wall;
  if (moved != 0) {
    ASSERT_GT(moved, 0);
    // Going back by the gap's length lands before the change, so the old offset plus the gap must
    // equal the new one: for that 02:30, -18000 + 3600 = -14400.
    ASSERT_EQ(z.offset_at(utc - moved) + moved, back.utc_offset_seconds);
  }
}

TEST(TimeZone, RoundTripsThroughManyInstants) {
  // Half-hour and 45-minute offsets and changes; Apia skipped all of 30 December 2011.
  const char* zones[] = {"America/New_York", "Europe/London", "Australia/Lord_Howe", "UTC",
                         "America/St_Johns", "Pacific/Chatham", "Pacific/Apia", "Asia/Kathmandu"};
  const int64_t six_hours = 6 * 3600;
  for (const char* name : zones) {
    const TimeZone z = zone(name);
    // Every few days for thirty years, at an odd stride that visits every time of day.
    for (int64_t u = int64_t{1293840000} * 1000; u < int64_t{2240000000} * 1000; u += int64_t{259207} * 1000 + 37) {
      check_round_trip(z, u);
      // A failed ASSERT leaves only the helper it stands in. Without this return the loop would
      // run on and report the same fault for a great many instants.
      if (HasFatalFailure()) return;
    }
    // Densely through every change of 2011, 2026 and 2040.
    for (const int64_t year_start : {int64_t{1293840000}, int64_t{1767225600}, int64_t{2208988800}}) {
      for (int64_t t = year_start; t < year_start + 366 * 86400; t += six_hours) {
        // Equal offsets at both ends of the six hours are taken to mean no change between them.
        // Only the remaining windows, widened by an hour on each side, are walked in steps of
        // about two minutes.
        if (z.offset_at(t) == z.offset_at(t + six_hours)) continue;
        for (int64_t u = (t - 3600) * 1000; u < (t + six_hours + 3600) * 1000; u += 127 * 1000 + 3) {
          check_round_trip(z, u);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// A clock reads its zone frame by frame, and the zone keeps the last offset span and local
// day: readings in 60 Hz frame steps forwards and backwards over every change of 2026 and
// 2040 (the TZif table, then the footer's rule; a rule alone), with jumps between them,
// read as offset_at and plain day arithmetic read them.
TEST(TimeZone, FrameByFrameReadingsAcrossChanges) {
  std::vector<TimeZone> zones;
  for (const char* name : {"Europe/London", "America/New_York", "Australia/Lord_Howe", "Pacific/Chatham"})
    zones.push_back(zone(name));
  // These zones have no transition table at all, so the rule answers for each instant. The second
  // one has negative change times, which fall on the day before the named Sunday.
  for (const char* rule : {"EST5EDT,M3.2.0,M11.1.0", "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", "AEST-10AEDT,M10.1.0,M4.1.0/3"})
    zones.push_back(*TimeZone::from_posix_rule(rule));
  for (const TimeZone& z : zones) {
    // Works out the expected reading from offset_at and whole-day division alone, so that whatever
    // local_from_utc_ms keeps between calls cannot affect it except through the zone itself.
    auto check = [&](int64_t ms) {
      const LocalTime t = z.local_from_utc_ms(ms);
      // Rounds down for negative values, where plain division would round toward zero: -1 ms gives
      // second -1. The day below is found the same way.
      const int64_t utc = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
      const int64_t local = utc + z.offset_at(utc);
      const int64_t day = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
      ASSERT_EQ(t.utc_offset_seconds, z.offset_at(utc)) << z.name() << " @" << ms;
      ASSERT_EQ(local_seconds(t), local) << z.name() << " @" << ms;
      ASSERT_EQ(t.millisecond, ms - utc * 1000) << z.name() << " @" << ms;
      ASSERT_EQ(t.weekday, weekday_from_days(day)) << z.name() << " @" << ms;
    };
    // Holds the first second of each new offset. An hourly scan finds the hour that contains a
    // change, and only that hour is searched second by second.
    std::vector<int64_t> changes;
    for (const int64_t year_start : {int64_t{1767225600}, int64_t{2208988800}}) {
      for (int64_t t = year_start; t < year_start + 366 * 86400; t += 3600) {
        if (z.offset_at(t) != z.offset_at(t + 3600)) {
          for (int64_t u = t; u < t + 3600; ++u)
            if (z.offset_at(u) != z.offset_at(u + 1)) changes.push_back(u + 1);
        }
      }
    }
    // Two changes in each of the two years. Fewer would mean the search found nothing to test and
    // the loop below would pass idly.
    ASSERT_GE(changes.size(), 4u) << z.name();
    for (const int64_t change : changes) {
      // Two seconds either side, forwards then backwards, frame steps of 16 or 17 ms.
      for (int64_t i = 0, ms = (change - 2) * 1000; ms < (change + 2) * 1000; ++i, ms = (change - 2) * 1000 + i * 1000 / 60) {
        // Each frame time is computed from the start, 0, 16, 33, 50 and so on, so the rounding of
        // 1000/60 does not add up.
        check(ms);
        if (HasFatalFailure()) return;
      }
      for (int64_t ms = (change + 2) * 1000; ms > (change - 2) * 1000; ms -= 17) check(ms);
      // A jump to the day before and back (a clock set, a pause).
      check((change - 86400) * 1000 + 999);
      // The last millisecond of the old offset and the first of the new one, reached straight from
      // the day before with no frames between.
      check(change * 1000 - 1);
      check(change * 1000);
      if (HasFatalFailure()) return;
    }
  }
}

// Offsets of POSIX rules as Python's zoneinfo gives them, from 1970 to 2100; the table is
// written by make_zoneinfo_table.py beside this file.
struct ZoneinfoRule {
  const char* rule;
  // In force from the start of 1970 until the first entry in changes.
  int first_offset;
  std::vector<std::pair<int64_t, int>> changes;  // {UTC second, offset from then on}
};
const ZoneinfoRule kZoneinfoRules[] = {
#include "app/common/zoneinfo_table.inc"
};

TEST(TimeZone, PosixRulesMatchPythonZoneinfo) {
  constexpr int64_t k2100 = 4102444800;
  constexpr int64_t kSixHours = 6 * 3600;
  for (const ZoneinfoRule& r : kZoneinfoRules) {
    SCOPED_TRACE(r.rule);
    const std::optional<TimeZone> z = TimeZone::from_posix_rule(r.rule);
    ASSERT_TRUE(z.has_value());
    // Carries the offset from one change to the next, so each entry is checked on its own second
    // and on the one before it.
    int before = r.first_offset;
    for (const auto& [at, offset] : r.changes) {
      EXPECT_EQ(z->offset_at(at - 1), before) << "just before " << at;
      EXPECT_EQ(z->offset_at(at), offset) << "at " << at;
      before = offset;
      for (const int64_t u : {at - 1, at}) check_round_trip(*z, u * 1000);
      if (HasFatalFailure()) return;
    }
    // Every six hours, as a count of the instants that differ.
    size_t next = 0, differ = 0;
    int expected = r.first_offset;
    int64_t first_differ = 0;
    for (int64_t t = 0; t < k2100; t += kSixHours) {
      // Moves past the changes that have taken effect by t. The cursor never goes back, so the
      // table must be in ascending order of time.
      for (; next < r.changes.size() && r.changes[next].first <= t; ++next) expected = r.changes[next].second;
      // Counting keeps the output to one line per rule instead of up to 189,928, one for each
      // six-hour step until 2100. The first differing instant is kept for the message.
      if (z->offset_at(t) != expected && differ++ == 0) first_differ = t;
    }
    EXPECT_EQ(differ, 0u) << "the first at " << first_differ;
  }
}

TEST(TimeZone, DefaultIsUtc) {
  const TimeZone z;
  EXPECT_EQ(z.name(), "UTC");
  EXPECT_EQ(z.offset_at(2000000000), 0);
  // The braces widen the number before it is multiplied; the product would overflow a 32-bit int.
  EXPECT_EQ(z.utc_ms_from_local(2026, 7, 1, 12, 0, 0, 0), int64_t{1782907200} * 1000);
}

TEST(TimeZone, RefusesUnsafeOrUnknownNames) {
  // The explicit length of 8 keeps the embedded NUL, where a C string would end and leave the
  // valid name UTC. The last name is a folder in the database, not a zone.
  const std::string bad[] = {"",
                             "/usr/share/zoneinfo/UTC",
                             "../zoneinfo/UTC",
                             "Europe/../UTC",
                             "..",
                             "Europe\\London",
                             std::string("UTC\0/etc", 8),
                             "Europe//London",
                             "Europe/London/",
                             "Europe/Lon don",
                             "Europe/London.tzif",
                             "Nowhere/Atlantis",
                             "Europe"};
  for (const std::string& name : bad) {
    SCOPED_TRACE("\"" + name + "\"");
    EXPECT_FALSE(TimeZone::load(name).has_value());
  }
  // Plus, minus, underscore, digits and a third path part all occur in real zone names and must
  // stay allowed.
  for (const char* good : {"UTC", "Etc/UTC", "Etc/GMT+5", "America/Argentina/Buenos_Aires", "America/Port-au-Prince"}) {
    SCOPED_TRACE(good);
    const auto z = TimeZone::load(good);
    ASSERT_TRUE(z.has_value());
    EXPECT_EQ(z->name(), good);
  }
  // The sign in these names follows POSIX and counts west of Greenwich, so +5 is five hours behind
  // UTC.
  EXPECT_EQ(TimeZone::load("Etc/GMT+5")->offset_at(0), -18000);
  // UTC needs no database.
  ASSERT_TRUE(TimeZone::load("UTC", "/nonexistent").has_value());
  EXPECT_FALSE(TimeZone::load("Europe/London", "/nonexistent").has_value());
  EXPECT_FALSE(TimeZone::load_file("/nonexistent/zone", "X").has_value());
}

// --- Footer rules, through files that hold nothing but the footer. ---

TEST_F(TzifFile, FooterRules) {
  struct Row {
    const char* tz;
    int64_t utc;
    int offset;
  };
  // Change times are read on the clock in force before the change: 02:00 EST on 14 March 2027 is
  // 07:00 UTC, 1805007600, but 02:00 EDT on 7 November is 06:00 UTC. In the all-year rule, 25:00
  // EDT on 31 December and 00:00 EST on 1 January are both 05:00 UTC, so no standard time is left
  // between them.
  const Row rows[] = {
      {"EST5EDT,M3.2.0,M11.1.0", 1805007599, -18000},
      {"EST5EDT,M3.2.0,M11.1.0", 1805007600, -14400},
      {"EST5EDT,M3.2.0,M11.1.0", 1825567199, -14400},
      {"EST5EDT,M3.2.0,M11.1.0", 1825567200, -18000},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 1806764399, 39600},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 1806764400, 37800},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 1822490999, 37800},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 1822491000, 39600},
      {"GMT0BST,M3.5.0/1,M10.5.0", 1806195599, 0},
      {"GMT0BST,M3.5.0/1,M10.5.0", 1806195600, 3600},
      {"GMT0BST,M3.5.0/1,M10.5.0", 1824944399, 3600},
      {"GMT0BST,M3.5.0/1,M10.5.0", 1824944400, 0},
      {"IST-2IDT,M3.4.4/26,M10.5.0", 1806019199, 7200},  // Thursday 26:00 is Friday 02:00
      {"IST-2IDT,M3.4.4/26,M10.5.0", 1806019200, 10800},
      {"IST-2IDT,M3.4.4/26,M10.5.0", 1824937199, 10800},
      {"IST-2IDT,M3.4.4/26,M10.5.0", 1824937200, 7200},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", 1806195599, -7200},  // Saturday 23:00
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", 1806195600, -3600},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", 1824944399, -3600},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", 1824944400, -7200},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", 1806760799, 46800},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", 1806760800, 43200},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", 1821880799, 43200},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", 1821880800, 46800},
      // Jn never counts 29 February: J60 is 1 March in 2027 and in 2028.
      {"AAA5BBB,J60/2,J300/2", 1803884399, -18000},
      {"AAA5BBB,J60/2,J300/2", 1803884400, -14400},
      {"AAA5BBB,J60/2,J300/2", 1835506799, -18000},
      {"AAA5BBB,J60/2,J300/2", 1835506800, -14400},
      {"AAA5BBB,J60/2,J300/2", 1856239199, -14400},
      {"AAA5BBB,J60/2,J300/2", 1856239200, -18000},
      // Zero-based n does: day 59 is 1 March 2027 but 29 February 2028.
      {"CCC-3DDD-4,59/0,300/0", 1803848399, 10800},
      {"CCC-3DDD-4,59/0,300/0", 1803848400, 14400},
      {"CCC-3DDD-4,59/0,300/0", 1835384399, 10800},
      {"CCC-3DDD-4,59/0,300/0", 1835384400, 14400},
      {"CCC-3DDD-4,59/0,300/0", 1856203199, 14400},
      {"CCC-3DDD-4,59/0,300/0", 1856203200, 10800},
      {"<+03>-3", 1798761600, 10800},
      {"EST5EDT", 1805007599, -18000},  // no dates: the US rule
      {"EST5EDT", 1805007600, -14400},
      {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", 1806195599, -10800},
      {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", 1806195600, -7200},
      // Daylight time all year: each end meets the next start (glibc gets this wrong).
      {"EST5EDT4,0/0,J365/25", 1830297600, -14400},
      {"EST5EDT4,0/0,J365/25", 1830315600, -14400},
      {"EST5EDT4,0/0,J365/25", 1815000000, -14400},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.tz) + " @" + std::to_string(r.utc));
    // One type at offset 0 and no transitions: a nonzero answer can come only from the footer.
    const auto z = load_bytes(tzif({0}, {}, r.tz));
    ASSERT_TRUE(z.has_value());
    EXPECT_EQ(z->offset_at(r.utc), r.offset);
  }
}

TEST_F(TzifFile, SlimFileMatchesFullFile) {
  // Debian's files list transitions to 2037; a slim file stops at 2007 and leaves the rest
  // to the footer. Both must read the same everywhere after 2007.
  const int64_t march_2007 = 1173596400;  // 2007-03-11 07:00 UTC, EST to EDT
  // The single transition switches to type 1, EDT. The return to EST that autumn must already come
  // from the footer.
  const auto slim = load_bytes(tzif({-18000, -14400}, {{march_2007, 1}}, "EST5EDT,M3.2.0,M11.1.0"));
  ASSERT_TRUE(slim.has_value());
  const TimeZone full = zone("America/New_York");
  const int64_t six_hours = 6 * 3600;
  // Starts two hours before the 2007 change, so the first window contains it, and runs to the
  // start of 2045, past the last year a full file lists.
  for (int64_t t = march_2007 - 7200; t < 2366841600; t += six_hours) {
    ASSERT_EQ(slim->offset_at(t), full.offset_at(t)) << t;
    if (full.offset_at(t) == full.offset_at(t + six_hours)) continue;
    // Minute by minute through each change, and the second before each minute.
    for (int64_t u = t; u < t + six_hours; u += 60) {
      ASSERT_EQ(slim->offset_at(u), full.offset_at(u)) << u;
      ASSERT_EQ(slim->offset_at(u - 1), full.offset_at(u - 1)) << u - 1;
    }
  }
  // The repeated hour must also resolve alike when the slim file has no transition near 2030 to
  // look at.
  EXPECT_EQ(slim->utc_ms_from_local(2030, 11, 3, 1, 30, 0, 0, true),
            full.utc_ms_from_local(2030, 11, 3, 1, 30, 0, 0, true));
  EXPECT_EQ(slim->offset_at(0), -18000);  // before the first transition: type 0
}

// Version 1 is marked by a NUL and has just the one block, with 4-byte transition times.
TEST_F(TzifFile, VersionOneFileHasNoFooter) {
  std::string s = header('\0', 1, 2, 4);
  put32(s, 1000);
  // The index of the type that starts at second 1000, here the 7200 one.
  s += '\1';
  for (int32_t off : {3600, 7200}) {
    put32(s, static_cast<uint32_t>(off));
    s += std::string(2, '\0');
  }
  s += std::string("ABC\0", 4);
  const auto z = load_bytes(s);
  ASSERT_TRUE(z.has_value());
  EXPECT_EQ(z->offset_at(999), 3600);
  EXPECT_EQ(z->offset_at(1000), 7200);
  // Lies beyond what a signed 32-bit time can hold. With no footer the last transition's offset
  // simply stays.
  EXPECT_EQ(z->offset_at(4000000000), 7200);
}

TEST_F(TzifFile, BadFooterLeavesLastOffset) {
  // The faults include a missing end date, a missing offset, month 13, day J0, an offset over 24
  // hours, a change time over 167 hours, an empty name, trailing text and week 6. Such a file
  // still loads, and only its rule is dropped.
  for (const char* footer : {"", "EST5EDT,M3.2.0", "EST", "EST5EDT,M13.1.0,M11.1.0", "EST5EDT,J0,J100",
                             "EST25", "EST5EDT,M3.2.0/168,M11.1.0", "<>5", "EST5!", "EST5EDT,M3.6.0,M11.1.0"}) {
    SCOPED_TRACE(footer);
    const auto z = load_bytes(tzif({0, 19800}, {{1000, 1}}, footer));
    ASSERT_TRUE(z.has_value());
    EXPECT_EQ(z->offset_at(2000000000), 19800);
  }
}

TEST_F(TzifFile, GapJustAfterAnotherChange) {
  // +01:00 on day 100, +03:00 a day later: a reading in the second gap takes +01:00.
  const int64_t day = 86400;
  // The empty footer leaves the table alone to answer, so the two gaps are one day apart with
  // +01:00 between them.
  const auto z = load_bytes(tzif({0, 3600, 10800}, {{100 * day, 1}, {101 * day, 2}}, ""));
  ASSERT_TRUE(z.has_value());
  // January 102 carries over to 12 April, day 101 counted from zero. The clock jumps from 01:00 to
  // 03:00 there, so 02:00 is skipped and read at +01:00, which is 01:00 UTC; the older +00:00
  // would give 02:00 UTC.
  EXPECT_EQ(z->utc_ms_from_local(1970, 1, 102, 2, 0, 0, 0), (101 * day + 3600) * 1000);
  EXPECT_EQ(z->utc_ms_from_local(1970, 1, 101, 0, 30, 0, 0), (100 * day + 1800) * 1000);  // first gap, at +00:00
}

TEST_F(TzifFile, CorruptFilesAreRefused) {
  const std::string good = tzif({-18000, -14400}, {{100, 1}, {200, 0}}, "EST5EDT,M3.2.0,M11.1.0");
  ASSERT_TRUE(load_bytes(good).has_value());

  std::string bad_magic = good;
  bad_magic[0] = 'X';
  // With two types the valid indexes are 0 and 1.
  std::string bad_type = tzif({-18000, -14400}, {{100, 2}}, "");
  std::string backwards = tzif({-18000, -14400}, {{200, 1}, {100, 0}}, "");
  std::string absurd_offset = tzif({0, 100 * 3600}, {{100, 1}}, "");
  std::string huge_counts = good;
  // Position 83: the first header's 44 bytes, its 7 bytes of data, then 32 bytes of magic,
  // version, reserved space and three counts. A reader must hold the count against the file's size
  // before it uses it.
  huge_counts.replace(44 + 7 + 32, 4, "\xff\xff\xff\xff");  // second header's transition count
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"bad magic", bad_magic},
      {"type index out of range", bad_type},
      {"times not ascending", backwards},
      {"absurd offset", absurd_offset},
      {"huge counts", huge_counts},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(load_bytes(bytes).has_value());
  }
  // Every cut inside the data is refused; a cut footer only loses the rule.
  const size_t data_end = good.size() - std::string("\nEST5EDT,M3.2.0,M11.1.0\n").size();
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    const auto z = load_bytes(good.substr(0, n));
    // A cut exactly at data_end leaves complete data and no footer at all, which still loads.
    EXPECT_EQ(z.has_value(), n >= data_end);
    if (z) {
      // The second transition returns to type 0, hence -18000. The date is in May 2033, when the
      // rule would give -14400, so even a footer that lacks just its closing newline must not be
      // applied.
      EXPECT_EQ(z->offset_at(2000000000), -18000);
    }
  }
}

TEST(TimeZone, ClampsAbsurdInstants) {
  const TimeZone z = zone("America/New_York");
  // Seconds, days and the year would overflow if these were used unlimited. The date need not be
  // meaningful, but its month must be in range and its year must keep the right sign.
  for (int64_t ms : {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
    const LocalTime t = z.local_from_utc_ms(ms);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_EQ(ms < 0, t.year < 0);
  }
  const int big = std::numeric_limits<int>::max();
  // Adding up parts this large could wrap around and change sign, so the sign is all that is
  // checked.
  EXPECT_GT(z.utc_ms_from_local(big, big, big, big, big, big, big), 0);
  EXPECT_LT(z.utc_ms_from_local(-big, -big, -big, -big, -big, -big, -big), 0);
}

// --- The machine's zone. ---

class SystemLocal : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string, because the pointer getenv returns may not survive the setenv calls in
    // the tests.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    // TZ that was unset and TZ set to nothing are different states, so an empty optional leads to
    // unsetenv instead of an empty value.
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }
  std::optional<std::string> saved_;
};

TEST_F(SystemLocal, ReadsTzVariable) {
  struct Row {
    const char* tz;
    const char* name;
    int july_offset;
  };
  // A leading colon is dropped and a path inside the database is shortened to the zone's name,
  // while a POSIX rule serves as its own name. Lord Howe has winter in July, hence its standard
  // 37800.
  const Row rows[] = {
      {"Europe/London", "Europe/London", 3600},
      {":America/New_York", "America/New_York", -14400},
      {"/usr/share/zoneinfo/Australia/Lord_Howe", "Australia/Lord_Howe", 37800},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "CET-1CEST,M3.5.0,M10.5.0/3", 7200},
      {"<+03>-3", "<+03>-3", 10800},
  };
  const int64_t july_2026 = 1782907200;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tz);
    setenv("TZ", r.tz, 1);
    const TimeZone z = TimeZone::system_local();
    EXPECT_EQ(z.name(), r.name);
    EXPECT_EQ(z.offset_at(july_2026), r.july_offset);
  }
}

// A TZif file anywhere on disk, not only under zoneinfo/, is a valid TZ (glibc reads it).
TEST_F(SystemLocal, ReadsAZoneFileAtAnyAbsolutePath) {
  const auto berlin = TimeZone::load("Europe/Berlin");
  ASSERT_TRUE(berlin) << "the time zone database (tzdata) is not installed";
  // An array and not a pointer to a literal, because mkdtemp writes the finished name over the X
  // characters.
  char dir[] = "/tmp/qv_tz_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/zonefile";
  {
    // The inner block closes both streams, so the copy is complete before system_local reads it.
    std::ifstream in("/usr/share/zoneinfo/Europe/Berlin", std::ios::binary);
    std::ofstream out(path, std::ios::binary);
    out << in.rdbuf();
  }
  // The colon form must name the same file as the bare path.
  for (const std::string& tz : {path, ":" + path}) {
    SCOPED_TRACE(tz);
    setenv("TZ", tz.c_str(), 1);
    const TimeZone z = TimeZone::system_local();
    EXPECT_EQ(z.offset_at(1782907200), 7200);  // July: summer time
    EXPECT_EQ(z.offset_at(1767225600), 3600);  // January
  }
  std::remove(path.c_str());
  rmdir(dir);
}

TEST_F(SystemLocal, FallsBackToLocaltime) {
  // nullptr: TZ unset.
  for (const char* tz : {static_cast<const char*>(nullptr), "", "../../etc/passwd", "Nowhere/Atlantis!"}) {
    SCOPED_TRACE(tz ? tz : "(unset)");
    if (tz) {
      setenv("TZ", tz, 1);
    } else {
      unsetenv("TZ");
    }
    const TimeZone z = TimeZone::system_local();
    const auto localtime = TimeZone::load_file("/etc/localtime", "x");
    EXPECT_FALSE(z.name().empty());
    // Compared with the machine's own /etc/localtime, or with UTC if that cannot be loaded, so the
    // test holds wherever it runs.
    EXPECT_EQ(z.offset_at(1782907200), localtime ? localtime->offset_at(1782907200) : 0);
  }
}

// A zone file that is a FIFO (or a folder) is refused at once, never waited on.
TEST_F(SystemLocal, ZoneFileThatIsNoRegularFileIsRefusedWithoutWaiting) {
  char dir_template[] = "/tmp/qv_zone_XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template, fifo = dir + "/Fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
  // The attempts run in a child process, which can be killed if it hangs; its change to TZ does
  // not reach the parent either.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TZ", fifo.c_str(), 1);
    const TimeZone local = TimeZone::system_local();
    // Covers the ways in: by path, by name with the folder as the database, the folder itself as a
    // file, and the TZ variable set above.
    const bool refused = !TimeZone::load_file(fifo, "x") && !TimeZone::load("Fifo", dir) &&
                         !TimeZone::load_file(dir, "x") && local.name() != "Fifo";
    // Leaves at once with the result as the exit status. A normal exit or return would run the
    // test program's own ending a second time in the child.
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  pid_t done = 0;
  for (int waited_ms = 0; waited_ms < 10000 && done == 0; waited_ms += 10) {
    // With WNOHANG this gives 0 while the child still runs, so the loop polls about every 10 ms
    // and gives up after roughly ten seconds.
    done = waitpid(child, &status, WNOHANG);
    if (done == 0) usleep(10000);
  }
  if (done == 0) {
    kill(child, SIGKILL);
    // Collects the killed child so that no zombie is left. done stays 0, which the assertion below
    // reads as a hang.
    waitpid(child, &status, 0);
  }
  // Cleaning up comes before the assertions, since a failed ASSERT_NE returns from the test and
  // would leave the FIFO and its folder behind.
  unlink(fifo.c_str());
  rmdir(dir.c_str());
  ASSERT_NE(done, 0) << "reading a FIFO as a zone file hangs";
  // A child ended by a signal has no exit status, so WIFEXITED is tested first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace qv
