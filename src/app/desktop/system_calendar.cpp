// Desktop backend: the calendar service on the system clocks (see system_calendar.h).
#include "app/desktop/system_calendar.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/desktop/zone_lookup.h"

namespace qv::desktop {

namespace {

int64_t clock_ms(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

std::string read_small_file(const char* path) {
  std::ifstream in(path);
  if (!in) return {};
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

LocalTime SystemCalendar::now() const { return zone_.local_from_utc_ms(clock_ms(CLOCK_REALTIME)); }

int64_t SystemCalendar::elapsed_ms() const { return clock_ms(CLOCK_BOOTTIME); }

TimeZone load_local_zone() {
  std::error_code ec;
  const std::string link = std::filesystem::read_symlink("/etc/localtime", ec).string();
  const auto names = zone_candidates(std::getenv("TZ"), ec ? std::string() : link, read_small_file("/etc/timezone"));
  for (const std::string& name : names) {
    if (auto zone = TimeZone::load(name)) return *zone;
    if (name != "UTC") std::fprintf(stderr, "quorvane: time zone '%s' not found, trying the next source\n", name.c_str());
  }
  return TimeZone();
}

}  // namespace qv::desktop
