#include "app/common/option_values.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace qv {

bool parse_real(const std::string& text, double& out) {
  // strtod would skip leading blanks; a value with them is not written in full.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool parse_count(const std::string& text, uint64_t& out, uint64_t max) {
  if (text.empty()) return false;
  uint64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (v > (max - digit) / 10) return false;
    v = v * 10 + digit;
  }
  out = v;
  return true;
}

OptionWord split_option(const std::string& word) {
  const size_t eq = word.find('=');
  if (word.rfind("--", 0) != 0 || eq == std::string::npos) return {word, std::nullopt};
  return {word.substr(0, eq), word.substr(eq + 1)};
}

}  // namespace qv
