// Desktop backend: which IANA zone names to try for the local time, in order. Pure: the
// caller reads the environment and the files and passes their contents in.
//
// Implements: TZ (":Area/City", a path under zoneinfo/, or a plain name), the /etc/localtime
// link target, /etc/timezone, then UTC. Lacks: POSIX rule strings in TZ ("CET-1CEST"),
// which are tried as names and then passed over.
#pragma once
#include <string>
#include <vector>

namespace qv::desktop {

namespace detail {

// "Europe/Berlin" from ".../zoneinfo/Europe/Berlin"; a name without the marker stays as it is.
inline std::string strip_zoneinfo_prefix(const std::string& path) {
  const std::string marker = "zoneinfo/";
  const size_t at = path.rfind(marker);
  if (at == std::string::npos) return path;
  return path.substr(at + marker.size());
}

inline std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

}  // namespace detail

// `tz_env` null when TZ is unset; `localtime_target` the target of the /etc/localtime link
// (empty when it is no link); `timezone_file` the content of /etc/timezone (empty if none).
inline std::vector<std::string> zone_candidates(const char* tz_env, const std::string& localtime_target,
                                                const std::string& timezone_file) {
  std::vector<std::string> out;
  auto add = [&out](std::string name) {
    if (name.empty()) return;
    for (const auto& n : out) if (n == name) return;
    out.push_back(std::move(name));
  };
  if (tz_env != nullptr) {
    std::string tz = detail::trimmed(tz_env);
    if (!tz.empty() && tz[0] == ':') tz.erase(0, 1);
    if (!tz.empty() && tz[0] == '/') {
      const std::string stripped = detail::strip_zoneinfo_prefix(tz);
      if (stripped != tz) add(stripped);
    } else {
      add(tz);
    }
  }
  if (localtime_target.find("zoneinfo/") != std::string::npos) add(detail::strip_zoneinfo_prefix(localtime_target));
  const std::string first_line = detail::trimmed(timezone_file.substr(0, timezone_file.find('\n')));
  add(first_line);
  add("UTC");
  return out;
}

}  // namespace qv::desktop
