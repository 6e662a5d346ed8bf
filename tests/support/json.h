// A minimal JSON reader for tests that check the headless driver's replies.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvtest {

struct Json {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Json> array;
  std::vector<std::pair<std::string, Json>> object;  // in document order

  bool is_null() const { return type == Type::Null; }
  bool has(std::string_view key) const;
  // Member or element; a shared null value when absent.
  const Json& operator[](std::string_view key) const;
  const Json& operator[](size_t index) const;
  size_t size() const { return type == Type::Array ? array.size() : object.size(); }
};

// The one value that makes up `text` (surrounding blanks allowed); nullopt when malformed.
std::optional<Json> parse_json(std::string_view text);

}  // namespace qvtest
