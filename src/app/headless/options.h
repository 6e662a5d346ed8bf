// Settings of the headless host and the command line that sets them.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "app/common/timezone.h"
#include "runtime/image.h"

namespace qv {

struct HostOptions {
  // The app's private storage on disk; empty keeps the files in memory.
  std::string data_dir;
  // Start of the fake wall clock (UTC microseconds since 1970); nullopt: the real time now.
  std::optional<int64_t> start_utc_us;
  TimeZone zone;
  double fps = 60;
  // What the fake OS reports.
  std::string language = "en";
  std::string region = "us";
  OsType os = OsType::Android;
  uint64_t seed = 1;
  // Each frame's calendar reading is late by a random 0..jitter_ms milliseconds.
  double jitter_ms = 0;
  // Empty: the shipped language files ("lang" beside the executable, else the source tree).
  std::string lang_dir;
  // Empty: the first system font found.
  std::string font;
  // Fills the image library at the canvas's render scale before the first screen opens.
  std::function<void(ImageLibrary& images, double render_scale)> load_art;
};

struct CommandLine {
  HostOptions host;
  std::string script;  // empty: commands from stdin
  bool help = false;
};

// Parses the arguments after the program name. Returns an error message, empty on success.
std::string parse_command_line(const std::vector<std::string>& args, CommandLine& out);

const char* usage_text();

// "YYYY-MM-DD HH:MM:SS[.fff][+HH:MM]" as a local reading in `zone`, to UTC microseconds. An
// offset picks the occurrence of a reading that a daylight-saving change repeats; without
// one the first is taken. nullopt (with `error` set) for a malformed or impossible reading.
std::optional<int64_t> parse_local_time(const std::string& text, const TimeZone& zone, std::string* error);


}  // namespace qv
