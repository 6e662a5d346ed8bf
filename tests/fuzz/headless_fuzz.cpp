// The headless driver's command line and protocol on any text: nothing crashes, and every
// protocol line gets at most one reply, a single line of JSON.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/headless/host.h"
#include "app/headless/options.h"
#include "fuzz_check.h"

namespace {

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out(1);
  for (const char c : text) {
    if (c == sep) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// Lines that would run for long or write outside memory are left out: frame counts and
// waits are capped, screenshots skipped.
bool quick(const std::string& line) {
  if (line.find("screenshot") != std::string::npos) return false;
  if (line.find("frames") == std::string::npos) return true;
  size_t digits = 0;
  for (const char c : line) digits += c >= '0' && c <= '9';
  return digits <= 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t cut = text.find('\x01');
  const std::string args_text = text.substr(0, cut == std::string::npos ? 0 : cut);
  const std::string script = cut == std::string::npos ? text : text.substr(cut + 1);

  qv::CommandLine command_line;
  if (!args_text.empty()) (void)qv::parse_command_line(split(args_text, '\0'), command_line);

  qv::HostOptions options;
  options.start_utc_us = int64_t{1'772'366'400} * 1'000'000;
  options.lang_dir = "/nonexistent";
  options.font = "/nonexistent";
  static auto host = std::make_unique<qv::HeadlessHost>(options);
  for (const std::string& line : split(script, '\n')) {
    if (!quick(line)) continue;
    if (host->finished()) host = std::make_unique<qv::HeadlessHost>(options);
    const std::string reply = host->execute(line);
    QV_FUZZ_CHECK(reply.find('\n') == std::string::npos);
    QV_FUZZ_CHECK(reply.empty() || (reply.front() == '{' && reply.back() == '}'));
  }
  return 0;
}
