#include "app/common/timezone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string_view>

#include "platform/civil.h"

#if __has_include(<unistd.h>)
#include <unistd.h>
#define QV_HAVE_READLINK 1
#endif

namespace qv {
namespace {

constexpr int64_t kDay = 86400;
// About 317,000 years: past any calendar reading, yet far from int64 overflow in milliseconds.
constexpr int64_t kMaxSeconds = int64_t{10'000'000'000'000};
// No real zone strays beyond 26 hours; refusing more keeps the local-time search window small.
constexpr int32_t kMaxOffset = 26 * 3600;
// Real TZif files are a few kilobytes.
constexpr size_t kMaxFileBytes = size_t{1} << 20;

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t clamp_seconds(int64_t s) { return std::clamp(s, -kMaxSeconds, kMaxSeconds); }

bool is_leap(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int64_t year_of(int64_t seconds) { return civil_from_days(floor_div(seconds, kDay)).year; }

// Reads the POSIX TZ grammar one token at a time; every read fails rather than overruns.
class Cursor {
 public:
  explicit Cursor(std::string_view s) : s_(s) {}
  bool done() const { return i_ >= s_.size(); }
  char peek() const { return done() ? '\0' : s_[i_]; }
  bool take(char c) {
    if (done() || s_[i_] != c) return false;
    ++i_;
    return true;
  }

  // Unsigned decimal of at least one digit, at most `max`.
  bool number(int max, int& out) {
    if (!is_digit(peek())) return false;
    out = 0;
    while (is_digit(peek())) {
      out = out * 10 + (s_[i_++] - '0');
      if (out > max) return false;
    }
    return true;
  }

  // A zone abbreviation: letters, or anything of [A-Za-z0-9+-] between angle brackets.
  bool name() {
    const size_t start = i_;
    if (take('<')) {
      while (!done() && (is_alpha(peek()) || is_digit(peek()) || peek() == '+' || peek() == '-')) ++i_;
      return i_ > start + 1 && take('>');
    }
    while (is_alpha(peek())) ++i_;
    return i_ > start;
  }

  // [+-]hh[:mm[:ss]] in seconds.
  bool duration(int max_hours, int32_t& out) {
    int sign = 1;
    if (take('-')) {
      sign = -1;
    } else {
      take('+');
    }
    int h = 0, m = 0, s = 0;
    if (!number(max_hours, h)) return false;
    if (take(':')) {
      if (!number(59, m)) return false;
      if (take(':') && !number(59, s)) return false;
    }
    out = sign * (h * 3600 + m * 60 + s);
    return true;
  }

 private:
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  static bool is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  std::string_view s_;
  size_t i_ = 0;
};

// Non-blocking and regular files only: TZ or /etc/localtime naming a FIFO or a device must
// not stall start-up.
std::optional<std::string> read_whole_file(const std::string& path) {
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  bool failed = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
                static_cast<uint64_t>(st.st_size) > kMaxFileBytes;
  std::string out;
  char buf[4096];
  while (!failed) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
    failed = out.size() > kMaxFileBytes;
  }
  ::close(fd);
  if (failed) return std::nullopt;
  return out;
}

// Only relative names of plain path parts, so that a name cannot leave the zone directory.
bool is_safe_zone_name(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  bool part_empty = true;
  for (const char c : name) {
    if (c == '/') {
      if (part_empty) return false;
      part_empty = true;
      continue;
    }
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '+' || c == '-';
    if (!ok) return false;
    part_empty = false;
  }
  return !part_empty;
}

// ".../zoneinfo/Europe/London" names Europe/London.
std::string zone_name_from_path(const std::string& path) {
  const std::string marker = "zoneinfo/";
  const size_t at = path.rfind(marker);
  return at == std::string::npos ? path : path.substr(at + marker.size());
}

std::string local_zone_name(const std::string& link) {
#ifdef QV_HAVE_READLINK
  char buf[1024];
  const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
  if (n > 0) return zone_name_from_path(std::string(buf, static_cast<size_t>(n)));
#endif
  (void)link;
  return "localtime";
}

}  // namespace

// The rule of a POSIX TZ string, such as "EST5EDT,M3.2.0,M11.1.0".
struct TimeZone::PosixRule {
  enum class DateKind { kJulianNoLeap, kZeroBased, kMonthWeekDay };
  struct Date {
    DateKind kind = DateKind::kMonthWeekDay;
    int month = 3, week = 2, weekday = 0;  // Mm.w.d: weekday of week w (5 = last) of month m
    int day = 0;                           // Jn (1..365, 29 February never counted) or n (0..365)
    int32_t time = 7200;                   // local wall time of the change; may be <0 or past 24 h
  };
  int32_t std_offset = 0;  // seconds east of UTC
  int32_t dst_offset = 0;
  bool has_dst = false;
  // Starts on 1 January at 00:00 and ends on 31 December at 24:00 plus the daylight saving,
  // every year: daylight time all year (RFC 8536, 3.3.1), with no standard hours at all.
  bool all_year_dst = false;
  Date dst_start;
  Date dst_end{DateKind::kMonthWeekDay, 11, 1, 0, 0, 7200};

  static std::optional<PosixRule> parse(std::string_view tz) {
    Cursor c(tz);
    PosixRule r;
    int32_t west = 0;
    // POSIX offsets count hours west of Greenwich.
    if (!c.name() || !c.duration(24, west)) return std::nullopt;
    r.std_offset = -west;
    if (!c.done()) {
      if (!c.name()) return std::nullopt;
      r.has_dst = true;
      r.dst_offset = r.std_offset + 3600;
      if (!c.done() && c.peek() != ',') {
        if (!c.duration(24, west)) return std::nullopt;
        r.dst_offset = -west;
      }
      // Without dates the US rule applies, as in glibc.
      if (!c.done() && (!c.take(',') || !date(c, r.dst_start) || !c.take(',') || !date(c, r.dst_end))) {
        return std::nullopt;
      }
    }
    if (!c.done() || std::abs(r.std_offset) > kMaxOffset || std::abs(r.dst_offset) > kMaxOffset) {
      return std::nullopt;
    }
    r.all_year_dst = r.has_dst && r.fills_whole_years();
    return r;
  }

  // Checked on a common and a leap year, as the day forms count 29 February differently.
  bool fills_whole_years() const {
    for (const int64_t y : {2023, 2024}) {
      const int64_t jan1 = days_from_civil(y, 1, 1) * kDay;
      const int64_t next_jan1 = days_from_civil(y + 1, 1, 1) * kDay;
      if (day_of(dst_start, y) * kDay + dst_start.time != jan1) return false;
      if (day_of(dst_end, y) * kDay + dst_end.time - (dst_offset - std_offset) != next_jan1) return false;
    }
    return true;
  }

  static bool date(Cursor& c, Date& d) {
    if (c.take('J')) {
      d.kind = DateKind::kJulianNoLeap;
      if (!c.number(365, d.day) || d.day < 1) return false;
    } else if (c.take('M')) {
      d.kind = DateKind::kMonthWeekDay;
      if (!c.number(12, d.month) || d.month < 1 || !c.take('.') || !c.number(5, d.week) || d.week < 1 ||
          !c.take('.') || !c.number(6, d.weekday)) {
        return false;
      }
    } else {
      d.kind = DateKind::kZeroBased;
      if (!c.number(365, d.day)) return false;
    }
    d.time = 7200;
    return !c.take('/') || c.duration(167, d.time);
  }

  static int64_t day_of(const Date& d, int64_t year) {
    const int64_t jan1 = days_from_civil(year, 1, 1);
    switch (d.kind) {
      case DateKind::kJulianNoLeap:
        return jan1 + d.day - 1 + (d.day >= 60 && is_leap(year));
      case DateKind::kZeroBased:
        return jan1 + d.day;
      case DateKind::kMonthWeekDay:
        break;
    }
    const int64_t first = days_from_civil(year, d.month, 1);
    const int64_t next_month = d.month == 12 ? days_from_civil(year + 1, 1, 1) : days_from_civil(year, d.month + 1, 1);
    int64_t day = first + (d.weekday - weekday_from_days(first) + 7) % 7 + 7 * (d.week - 1);
    while (day >= next_month) day -= 7;
    return day;
  }

  // Daylight time starts at a wall time read in standard time and ends at one read in
  // daylight time.
  void changes_in(int64_t year, Transition out[2]) const {
    out[0] = {day_of(dst_start, year) * kDay + dst_start.time - std_offset, dst_offset};
    out[1] = {day_of(dst_end, year) * kDay + dst_end.time - dst_offset, std_offset};
  }

  // As glibc and Python's zoneinfo decide it: the start and end of the instant's own UTC
  // year alone. Daylight time runs from start to end, or, when the end comes first (the
  // southern hemisphere, or changes pushed past the year's end by large times), at all
  // times outside end to start. Equal instants give daylight time, as in Python.
  int32_t offset_at(int64_t utc) const {
    if (!has_dst) return std_offset;
    if (all_year_dst) return dst_offset;
    Transition t[2];
    changes_in(year_of(utc), t);
    const int64_t start = t[0].at, end = t[1].at;
    const bool dst = start < end ? (utc >= start && utc < end) : !(utc >= end && utc < start);
    return dst ? dst_offset : std_offset;
  }

  // Narrows [from, until) to the instants around utc that offset_at answers alike: within
  // a UTC year it changes only at that year's start and end of daylight time.
  void narrow_to_span(int64_t utc, int64_t& from, int64_t& until) const {
    if (!has_dst || all_year_dst) return;
    const int64_t year = year_of(utc);
    Transition t[2];
    changes_in(year, t);
    int64_t lo = days_from_civil(year, 1, 1) * kDay, hi = days_from_civil(year + 1, 1, 1) * kDay;
    for (const Transition& c : t) {
      if (c.at <= utc) lo = std::max(lo, c.at);
      else hi = std::min(hi, c.at);
    }
    from = std::max(from, lo);
    until = std::min(until, hi);
  }
};

TimeZone::TimeZone() = default;

std::optional<TimeZone> TimeZone::load(const std::string& name, const std::string& zoneinfo_dir) {
  if (!is_safe_zone_name(name)) return std::nullopt;
  std::string path = zoneinfo_dir;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  if (auto zone = load_file(path, name)) return zone;
  if (name == "UTC" || name == "Etc/UTC") {
    TimeZone utc;
    utc.name_ = name;
    return utc;
  }
  return std::nullopt;
}

std::optional<TimeZone> TimeZone::load_file(const std::string& path, std::string name) {
  const std::optional<std::string> bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  return from_tzif(*bytes, std::move(name));
}

std::optional<TimeZone> TimeZone::from_posix_rule(const std::string& tz) {
  const std::optional<PosixRule> rule = PosixRule::parse(tz);
  if (!rule) return std::nullopt;
  TimeZone zone;
  zone.name_ = tz;
  zone.initial_offset_ = rule->std_offset;
  zone.rule_ = std::make_shared<const PosixRule>(*rule);
  return zone;
}

TimeZone TimeZone::system_local() {
  if (const char* env = std::getenv("TZ"); env && *env) {
    std::string tz = env;
    if (tz[0] == ':') tz.erase(0, 1);
    if (!tz.empty() && tz[0] == '/') {
      if (auto from_path = load_file(tz, zone_name_from_path(tz))) return *from_path;
    } else if (auto named = load(tz)) {
      return *named;
    } else if (auto ruled = from_posix_rule(tz)) {
      return *ruled;
    }
  }
  if (auto zone = load_file("/etc/localtime", local_zone_name("/etc/localtime"))) return *zone;
  return TimeZone();
}

std::optional<TimeZone> TimeZone::from_tzif(const std::string& bytes, std::string name) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  auto be32 = [&](size_t at) {
    return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 | data[at + 3];
  };
  auto be64 = [&](size_t at) { return static_cast<int64_t>(uint64_t{be32(at)} << 32 | be32(at + 4)); };

  struct Header {
    char version;
    uint64_t isut, isstd, leap, times, types, chars;
    uint64_t block(uint64_t time_size) const {
      return times * time_size + times + types * 6 + chars + leap * (time_size + 4) + isstd + isut;
    }
  };
  constexpr size_t kHeaderSize = 44;
  auto header_at = [&](size_t at) -> std::optional<Header> {
    if (size < kHeaderSize || at > size - kHeaderSize || bytes.compare(at, 4, "TZif") != 0) return std::nullopt;
    Header h{bytes[at + 4], be32(at + 20), be32(at + 24), be32(at + 28), be32(at + 32), be32(at + 36), be32(at + 40)};
    if (h.types == 0 || (h.isstd != 0 && h.isstd != h.types) || (h.isut != 0 && h.isut != h.types)) {
      return std::nullopt;
    }
    return h;
  };

  std::optional<Header> h = header_at(0);
  if (!h) return std::nullopt;
  size_t pos = kHeaderSize;
  uint64_t time_size = 4;
  // Version 2 and later repeat the data with 64-bit times after the version 1 block.
  if (h->version >= '2') {
    const uint64_t v1_block = h->block(4);
    if (v1_block > size - pos) return std::nullopt;
    pos += static_cast<size_t>(v1_block);
    h = header_at(pos);
    if (!h) return std::nullopt;
    pos += kHeaderSize;
    time_size = 8;
  }
  if (h->block(time_size) > size - pos) return std::nullopt;

  const size_t times_at = pos;
  const size_t indices_at = times_at + static_cast<size_t>(h->times * time_size);
  const size_t types_at = indices_at + static_cast<size_t>(h->times);
  std::vector<int32_t> offsets(static_cast<size_t>(h->types));
  for (size_t i = 0; i < offsets.size(); ++i) {
    const auto utoff = static_cast<int32_t>(be32(types_at + 6 * i));
    if (utoff < -kMaxOffset || utoff > kMaxOffset) return std::nullopt;
    offsets[i] = utoff;
  }

  TimeZone zone;
  zone.name_ = std::move(name);
  zone.initial_offset_ = offsets[0];
  zone.transitions_.reserve(static_cast<size_t>(h->times));
  for (size_t i = 0; i < h->times; ++i) {
    const int64_t at = time_size == 8 ? be64(times_at + 8 * i) : static_cast<int32_t>(be32(times_at + 4 * i));
    const size_t type = data[indices_at + i];
    if (type >= offsets.size()) return std::nullopt;
    if (!zone.transitions_.empty() && at <= zone.transitions_.back().at) return std::nullopt;
    zone.transitions_.push_back({at, offsets[type]});
  }

  // The footer, "\n<TZ string>\n", rules the instants after the last transition. A footer
  // that is missing or unreadable leaves the last offset in force.
  if (time_size == 8) {
    const size_t footer_at = pos + static_cast<size_t>(h->block(8));
    if (footer_at < size && bytes[footer_at] == '\n') {
      const size_t end = bytes.find('\n', footer_at + 1);
      if (end != std::string::npos && end > footer_at + 1) {
        if (auto rule = PosixRule::parse(std::string_view(bytes).substr(footer_at + 1, end - footer_at - 1))) {
          zone.rule_ = std::make_shared<const PosixRule>(*rule);
        }
      }
    }
  }
  return zone;
}

int TimeZone::offset_at(int64_t utc_seconds) const {
  const int64_t t = clamp_seconds(utc_seconds);
  if (transitions_.empty()) return rule_ ? rule_->offset_at(t) : initial_offset_;
  if (t < transitions_.front().at) return initial_offset_;
  if (rule_ && t > transitions_.back().at) return rule_->offset_at(t);
  const auto it = std::upper_bound(transitions_.begin(), transitions_.end(), t,
                                   [](int64_t v, const Transition& tr) { return v < tr.at; });
  return std::prev(it)->offset;
}

std::vector<TimeZone::Transition> TimeZone::changes_between(int64_t lo, int64_t hi) const {
  std::vector<int64_t> points;
  auto it = std::upper_bound(transitions_.begin(), transitions_.end(), lo,
                             [](int64_t v, const Transition& tr) { return v < tr.at; });
  for (; it != transitions_.end() && it->at <= hi; ++it) points.push_back(it->at);
  if (rule_) {
    const int64_t rule_from = transitions_.empty() ? std::numeric_limits<int64_t>::min() : transitions_.back().at;
    if (hi > rule_from) {
      if (rule_from >= lo) points.push_back(rule_from + 1);
      for (int64_t y = year_of(lo) - 1; y <= year_of(hi) + 1; ++y) {
        Transition t[2];
        rule_->changes_in(y, t);
        // The rule switches to the next year's changes at the turn of the UTC year, which
        // may change the offset when a change falls beyond its own year.
        const Transition new_year{days_from_civil(y, 1, 1) * kDay, 0};
        for (const Transition& c : {t[0], t[1], new_year}) {
          if (c.at > lo && c.at <= hi && c.at > rule_from) points.push_back(c.at);
        }
      }
    }
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  // Offsets come from offset_at itself so the two can never disagree.
  std::vector<Transition> out{{lo, offset_at(lo)}};
  for (const int64_t p : points) out.push_back({p, offset_at(p)});
  return out;
}

int32_t TimeZone::offset_span(int64_t utc, int64_t& from, int64_t& until) const {
  const int64_t t = clamp_seconds(utc);
  // Clamped instants all read as the limit: only the limit's own span is kept.
  from = t == utc ? -kMaxSeconds : utc;
  until = t == utc ? kMaxSeconds + 1 : utc + 1;
  const int32_t offset = offset_at(t);
  const bool ruled = rule_ && (transitions_.empty() || t > transitions_.back().at);
  if (ruled) {
    if (!transitions_.empty()) from = std::max(from, transitions_.back().at + 1);
    rule_->narrow_to_span(t, from, until);
    return offset;
  }
  if (transitions_.empty()) return offset;
  const auto it = std::upper_bound(transitions_.begin(), transitions_.end(), t,
                                   [](int64_t v, const Transition& tr) { return v < tr.at; });
  if (it != transitions_.begin()) from = std::max(from, std::prev(it)->at);
  if (it != transitions_.end()) {
    until = std::min(until, it->at);
  } else if (rule_) {
    until = std::min(until, transitions_.back().at + 1);
  }
  return offset;
}

LocalTime TimeZone::local_from_utc_ms(int64_t utc_ms) const {
  const int64_t ms = std::clamp(utc_ms, -kMaxSeconds * 1000, kMaxSeconds * 1000);
  const int64_t utc = floor_div(ms, 1000);
  LocalTime t;
  t.millisecond = static_cast<int>(ms - utc * 1000);
  Recent& r = recent_;
  if (utc < r.from || utc >= r.until) r.offset = offset_span(utc, r.from, r.until);
  t.utc_offset_seconds = r.offset;
  const int64_t local = utc + t.utc_offset_seconds;
  const int64_t days = floor_div(local, kDay);
  const int64_t second_of_day = local - days * kDay;
  if (days != r.day) {
    const CivilDate date = civil_from_days(days);
    r.day = days;
    r.year = static_cast<int>(date.year);
    r.month = date.month;
    r.mday = date.day;
    r.weekday = weekday_from_days(days);
  }
  t.year = r.year;
  t.month = r.month;
  t.day = r.mday;
  t.weekday = r.weekday;
  t.hour = static_cast<int>(second_of_day / 3600);
  t.minute = static_cast<int>(second_of_day / 60 % 60);
  t.second = static_cast<int>(second_of_day % 60);
  return t;
}

int64_t TimeZone::utc_ms_from_local(int year, int month, int day, int hour, int minute, int second,
                                    int millisecond, bool second_occurrence) const {
  // Out-of-range parts carry over; the month is folded here because days_from_civil only
  // carries days.
  const int64_t month0 = int64_t{month} - 1;
  const int64_t y = int64_t{year} + floor_div(month0, 12);
  const int m = static_cast<int>(month0 - floor_div(month0, 12) * 12) + 1;
  const int64_t extra_seconds = floor_div(millisecond, 1000);
  const int64_t ms = millisecond - extra_seconds * 1000;
  const int64_t days = days_from_civil(y, m, 1) + (int64_t{day} - 1);
  const int64_t local = clamp_seconds(days * kDay + int64_t{hour} * 3600 + int64_t{minute} * 60 + second +
                                      extra_seconds);

  // Each stretch of constant offset covers the local readings [start + offset, end + offset);
  // a reading falls in none (a gap), one, or two of them (a repeated hour).
  const std::vector<Transition> spans = changes_between(local - 2 * kDay, local + 2 * kDay);
  int64_t first = 0, last = 0, before_gap = local - spans.front().offset;
  bool found = false;
  for (size_t i = 0; i < spans.size(); ++i) {
    const int64_t end = i + 1 < spans.size() ? spans[i + 1].at : std::numeric_limits<int64_t>::max();
    const int64_t utc = local - spans[i].offset;
    if (utc >= spans[i].at && utc < end) {
      if (!found) first = utc;
      last = utc;
      found = true;
    } else if (utc >= end) {
      before_gap = utc;
    }
  }
  const int64_t utc = found ? (second_occurrence ? last : first) : before_gap;
  return utc * 1000 + ms;
}

}  // namespace qv
