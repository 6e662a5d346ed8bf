// Desktop backend: the command line of `quorvane`. Pure parsing, no SDL, header-only so the
// unit tests can run it without linking the desktop sources.
//
// Implements: every option of --help, "--name value" and "--name=value", -h for --help.
// Lacks: other short forms.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/common/locale.h"
#include "app/common/option_values.h"

namespace qv::desktop {

struct Options {
  std::string data_dir;    // empty: the user's preference folder
  double fps = 60;
  bool fullscreen = false;
  double scale = 0;        // render scale; 0: from the window's pixel density
  std::string locale;      // empty: the system's preferred locale
  bool timing = false;
  long long frames = -1;   // run this many frames, then quit; < 0: until closed
  std::string screenshot;  // PNG of the canvas written when quitting (and on SIGUSR1)
  bool help = false;
  bool version = false;
};

inline constexpr double kMinFps = 1, kMaxFps = 1000;
// Scale 3 fills a 3840 x 2160 screen; above it the canvas, its art and their scaled copies
// would take over half a gigabyte for no visible gain.
inline constexpr double kMinScale = 0.25, kMaxScale = 3;

struct ParsedOptions {
  Options options;
  std::string error;  // set for a bad command line; the program then exits with code 2
  bool ok() const { return error.empty(); }
};

inline const char* usage_text() {
  return R"(usage: quorvane [options]
  --data DIR         keep settings in DIR (default: the user's preference folder)
  --fps F            frame rate, 1 to 1000 (default 60)
  --fullscreen       start full screen
  --scale N          render scale in pixels per logical unit, 0.25 to 3
                     (default: follows the window's size in pixels)
  --locale ll[_CC]   language and region, also as LANG writes it (de_DE.UTF-8)
                     (default: the system's)
  --timing           print the time from start to the first presented frame
  --frames N         run N frames, then quit
  --screenshot FILE  save the picture as PNG when quitting (and on SIGUSR1)
  --version          print the version
  --help, -h         this text
keys: Escape is the phone's Back key, minimising the window its Home key,
      F11 switches full screen on and off
)";
}

// `args` excludes the program name.
inline ParsedOptions parse_options(const std::vector<std::string>& args) {
  ParsedOptions result;
  Options& o = result.options;
  auto fail = [&result](std::string message) {
    result.error = std::move(message);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const OptionWord word = split_option(args[i]);
    const std::string name = word.name == "-h" ? "--help" : word.name;
    const bool has_inline = word.value.has_value();
    std::string value = word.value.value_or("");
    const bool flag = name == "--help" || name == "--version" || name == "--fullscreen" || name == "--timing";
    const bool valued = name == "--data" || name == "--fps" || name == "--scale" || name == "--locale" ||
                        name == "--frames" || name == "--screenshot";
    if (!flag && !valued) {
      if (name.rfind("-", 0) == 0) return fail("unknown option '" + name + "'");
      return fail("unexpected argument '" + name + "'");
    }
    if (flag) {
      if (has_inline) return fail("option " + name + " takes no value");
      if (name == "--help") o.help = true;
      if (name == "--version") o.version = true;
      if (name == "--fullscreen") o.fullscreen = true;
      if (name == "--timing") o.timing = true;
      continue;
    }
    if (!has_inline) {
      if (i + 1 >= args.size()) return fail("option " + name + " needs a value");
      value = args[++i];
    }
    if (name == "--data") {
      if (value.empty()) return fail("--data needs a directory");
      o.data_dir = value;
    } else if (name == "--fps") {
      if (!parse_real(value, o.fps) || o.fps < kMinFps || o.fps > kMaxFps)
        return fail("--fps needs a number from 1 to 1000, not '" + value + "'");
    } else if (name == "--scale") {
      if (!parse_real(value, o.scale) || o.scale < kMinScale || o.scale > kMaxScale)
        return fail("--scale needs a number from 0.25 to 3, not '" + value + "'");
    } else if (name == "--locale") {
      if (!parse_locale(value))
        return fail("--locale needs ll or ll_CC (for example de, pt_BR or de_DE.UTF-8), not '" + value + "'");
      o.locale = value;
    } else if (name == "--frames") {
      uint64_t frames = 0;
      if (!parse_count(value, frames, std::numeric_limits<long long>::max()) || frames < 1)
        return fail("--frames needs a whole number of at least 1, not '" + value + "'");
      o.frames = static_cast<long long>(frames);
    } else if (name == "--screenshot") {
      if (value.empty()) return fail("--screenshot needs a file name");
      o.screenshot = value;
    }
  }
  return result;
}

}  // namespace qv::desktop
