// Values of command-line options and protocol words, read strictly: the whole text is the
// value, with no blanks around it and nothing after it.
#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace qv {

// A finite decimal number ("60", "0.5", "1e3"); false for anything else ("0x10", "inf"),
// out of range included.
bool parse_real(const std::string& text, double& out);

// A whole number in decimal digits only, at most `max`.
bool parse_count(const std::string& text, uint64_t& out, uint64_t max = std::numeric_limits<uint64_t>::max());

// "--name=value" as "--name" and "value"; any other word is the name alone.
struct OptionWord {
  std::string name;
  std::optional<std::string> value;
};
OptionWord split_option(const std::string& word);

}  // namespace qv
