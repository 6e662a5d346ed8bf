#include "app/common/option_values.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/ini.h"

namespace qv {

bool parse_real(const std::string& text, double& out) {
  // A value with blanks around it is not written in full.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
      std::isspace(static_cast<unsigned char>(text.back())))
    return false;
  // Decimal only, as counts are: strtod would also take "0x10", "inf", "nan" and the C
  // locale's decimal comma.
  const std::optional<double> v = parse_number(text);
  if (!v) return false;
  out = *v;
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
