// quorvane-headless: the app without a window, driven by commands on stdin or from a
// script, one JSON reply line per command on stdout. Exit status 0 when the input ends or
// the app ends, 2 for a bad command line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/headless/host.h"
#include "app/headless/options.h"
#include "art/art.h"

int main(int argc, char** argv) {
  qv::CommandLine command_line;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const std::string error = qv::parse_command_line(args, command_line); !error.empty()) {
    std::fprintf(stderr, "quorvane-headless: %s\n(see quorvane-headless --help)\n", error.c_str());
    return 2;
  }
  if (command_line.help) {
    std::fputs(qv::usage_text(), stdout);
    return 0;
  }

  std::ifstream script;
  std::istream* in = &std::cin;
  if (!command_line.script.empty()) {
    // A folder opens as a stream that reads nothing, which would look like an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(command_line.script, ec)) {
      std::fprintf(stderr, "quorvane-headless: cannot read script %s: it is a folder\n", command_line.script.c_str());
      return 2;
    }
    script.open(command_line.script);
    if (!script) {
      std::fprintf(stderr, "quorvane-headless: cannot read script %s\n", command_line.script.c_str());
      return 2;
    }
    in = &script;
  }

  // The driver draws the real art so screenshots show what a phone shows.
  command_line.host.load_art = [](qv::ImageLibrary& images, double scale) { qv::art::build_all(images, scale); };
  qv::HeadlessHost host(std::move(command_line.host));
  std::string line;
  while (std::getline(*in, line)) {
    const std::string reply = host.execute(line);
    if (!reply.empty()) std::cout << reply << '\n' << std::flush;
    if (host.finished()) return 0;
  }
  host.finish();
  return 0;
}
