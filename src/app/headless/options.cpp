/*
 * Turns the command line into the host's settings, with the start time resolved to UTC
 * microseconds. parse_command_line() walks the arguments once, storing most values as they come,
 * but holds back the zone name and the time text. After the walk it loads the zone and only then
 * calls parse_local_time(), which needs it, so --time and --tz may come in either order. Errors
 * travel back as text, and an empty string means success.
 */
#include "app/headless/options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/common/locale.h"
#include "app/common/option_values.h"
#include "platform/civil.h"

namespace qv {

namespace {

// Rounds down for negative values too: -1500 / 1000 is -1 with a remainder, and one less gives -2.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads exactly `n` digits at text[pos], moving pos on.
bool digits(const std::string& text, size_t& pos, size_t n, int& out) {
  // Checked first so that the loop can index without a bounds test. On failure pos stays where it
  // was, though out may hold a partial value.
  if (pos + n > text.size()) return false;
  out = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += n;
  return true;
}

bool expect(const std::string& text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// Counts from the first of this month to the first of the next, so leap years need no rule here:
// February of a leap year gives 29. month must be 1 to 12.
int days_in_month(int year, int month) {
  return static_cast<int>(days_from_civil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) -
                          days_from_civil(year, month, 1));
}

}  // namespace

std::optional<int64_t> parse_local_time(const std::string& text, const TimeZone& zone, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::optional<int64_t> {
    if (error) *error = why;
    return std::nullopt;
  };
  const std::string format = "expected \"YYYY-MM-DD HH:MM:SS[.fff][+HH:MM]\", got \"" + text + "\"";
  size_t pos = 0;
  int year, month, day, hour, minute, second;
  // Each test moves pos only on a match and the chain stops at the first mismatch, so the order of
  // the tests is the format.
  if (!digits(text, pos, 4, year) || !expect(text, pos, '-') || !digits(text, pos, 2, month) ||
      !expect(text, pos, '-') || !digits(text, pos, 2, day))
    return fail(format);
  if (pos >= text.size() || (text[pos] != ' ' && text[pos] != 'T')) return fail(format);
  ++pos;
  if (!digits(text, pos, 2, hour) || !expect(text, pos, ':') || !digits(text, pos, 2, minute) ||
      !expect(text, pos, ':') || !digits(text, pos, 2, second))
    return fail(format);
  int64_t micros = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    int scale = 100000;
    size_t n = 0;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos, ++n) {
      // scale has fallen to 0 after six digits, so a seventh would be lost; it is refused instead.
      // ".25" gives 200000 + 50000 = 250000.
      if (n >= 6) return fail("at most 6 digits of fraction in \"" + text + "\"");
      micros += (text[pos] - '0') * scale;
      scale /= 10;
    }
    if (n == 0) return fail(format);
  }
  // Empty means that no offset was written, which is not the same as an offset of 0.
  std::optional<int> offset;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    const int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    int oh, om;
    if (!digits(text, pos, 2, oh) || !expect(text, pos, ':') || !digits(text, pos, 2, om) || oh > 23 || om > 59)
      return fail(format);
    // Seconds east of UTC: "-03:30" gives -(10800 + 1800) = -12600.
    offset = sign * (oh * 3600 + om * 60);
  } else if (pos < text.size() && text[pos] == 'Z') {
    ++pos;
    offset = 0;
  }
  if (pos != text.size()) return fail(format);
  // The month is tested before days_in_month() is called, which relies on its range.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 ||
      minute > 59 || second > 59)
    return fail("no such date or time: \"" + text + "\"");

  // The zone works in milliseconds, so the rest is carried apart and added back at the end:
  // .123456 splits into 123 and 456.
  const int millisecond = static_cast<int>(micros / 1000);
  const int64_t sub_ms_us = micros % 1000;
  int64_t utc_ms;
  if (offset) {
    const int64_t naive_s = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    utc_ms = (naive_s - *offset) * 1000 + millisecond;
    // The offset must be the one the zone has at that instant. On the night Europe/Berlin leaves
    // summer time, 02:30 passes with +02:00 and with +01:00, an hour apart, while +03:00 is
    // refused.
    if (zone.offset_at(floor_div(utc_ms, 1000)) != *offset)
      return fail("\"" + text + "\" is not a local time of zone " + zone.name() + " (its offset differs)");
  } else {
    utc_ms = zone.utc_ms_from_local(year, month, day, hour, minute, second, millisecond, false);
  }
  return utc_ms * 1000 + sub_ms_us;
}

const char* usage_text() {
  return R"(usage: quorvane-headless [options]

Runs Quorvane without a window, with fake services, driven by commands (one per line)
from stdin or a script. Each command gets one JSON reply line on stdout.

options:
  --data DIR        app storage (settings files, screenshots); default: in memory
  --time "YYYY-MM-DD HH:MM:SS[.fff][+HH:MM]"
                    start of the fake wall clock, local time; the offset picks the
                    occurrence of a time repeated by a daylight-saving change
                    (default: the first); default: now
  --tz ZONE         IANA time zone (default UTC)
  --fps F           frame rate (default 60)
  --locale ll[_CC]  language and region of the fake OS (default en_US)
  --os android|ios|desktop|web   (default android)
  --seed N          seed of the random service and the jitter (default 1)
  --jitter MS       each frame's clock reading is late by a random 0..MS ms (default 0)
  --lang-dir DIR    language files (default: lang beside the executable)
  --script FILE     read commands from FILE instead of stdin
  --help            this text

commands:
  frames N | wait SECONDS | press X Y | release X Y | move X Y | tap X Y
  tap-on TYPE [N] | key back|home|shift|space|left|right [down|up]
  answer yes|no | reward complete|skip|fail | network on|off
  interstitial ready|never (whether a loaded interstitial reports "Ready")
  state | screenshot FILE | quit
)";
}

// On an error, out may already hold values from earlier arguments. When an option is repeated, the
// last value counts.
std::string parse_command_line(const std::vector<std::string>& args, CommandLine& out) {
  std::optional<std::string> time_text;
  std::string zone_name = "UTC";
  for (size_t i = 0; i < args.size(); ++i) {
    const OptionWord word = split_option(args[i]);
    const std::string& name = word.name;
    const std::optional<std::string>& inline_value = word.value;
    // Later arguments are still checked, so a bad one turns a call for help into an error.
    if (name == "--help" || name == "-h") {
      out.help = true;
      continue;
    }
    // A new option needs an entry here as well as a branch below, or it is refused as unknown.
    static const char* const kWithValue[] = {"--data", "--time", "--tz", "--fps", "--locale", "--os",
                                             "--seed", "--jitter", "--lang-dir", "--script"};
    bool known = false;
    for (const char* k : kWithValue) known = known || name == k;
    if (!known) return "unknown option " + name;
    if (!inline_value && i + 1 >= args.size()) return name + " needs a value";
    // The next argument is taken as the value whatever it looks like: "--data --tz" names a folder
    // called "--tz".
    const std::string value = inline_value ? *inline_value : args[++i];

    HostOptions& h = out.host;
    if (name == "--data") {
      // The host takes an empty data_dir to mean storage in memory, so an empty value must not
      // pass for a folder.
      if (value.empty()) return "--data needs a directory";
      h.data_dir = value;
    } else if (name == "--time") {
      time_text = value;
    } else if (name == "--tz") {
      zone_name = value;
    } else if (name == "--fps") {
      if (!parse_real(value, h.fps) || h.fps <= 0 || h.fps > 1000) return "--fps wants a number in (0, 1000], got " + value;
    } else if (name == "--locale") {
      const std::optional<LocaleCodes> codes = parse_locale(value);
      if (!codes) return "--locale wants ll or ll_CC, got " + value;
      h.language = codes->language;
      h.region = codes->region;
    } else if (name == "--os") {
      if (value == "android") h.os = OsType::Android;
      else if (value == "ios") h.os = OsType::Ios;
      else if (value == "desktop") h.os = OsType::Desktop;
      else if (value == "web") h.os = OsType::Web;
      else return "--os wants android, ios, desktop or web, got " + value;
    } else if (name == "--seed") {
      if (!parse_count(value, h.seed)) return "--seed wants a whole number, got " + value;
    } else if (name == "--jitter") {
      if (!parse_real(value, h.jitter_ms) || h.jitter_ms < 0 || h.jitter_ms > 60000)
        return "--jitter wants milliseconds in [0, 60000], got " + value;
    } else if (name == "--lang-dir") {
      h.lang_dir = value;
    } else if (name == "--script") {
      out.script = value;
    }
  }
  // UTC is not looked up, so a run without --tz does not depend on loading a zone.
  if (zone_name != "UTC") {
    std::optional<TimeZone> zone = TimeZone::load(zone_name);
    if (!zone) return "unknown time zone \"" + zone_name + "\" (want an IANA name such as Europe/London)";
    out.host.zone = std::move(*zone);
  }
  if (time_text) {
    std::string error;
    out.host.start_utc_us = parse_local_time(*time_text, out.host.zone, &error);
    if (!out.host.start_utc_us) return "--time: " + error;
  }
  return {};
}

}  // namespace qv
