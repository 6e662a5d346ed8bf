// A small streaming JSON writer for the headless driver's one-line replies. Numbers that
// are whole print without decimals, others with the fewest digits (up to 17) that read
// back to the same double; NaN and infinities print as null. Strings are escaped, UTF-8
// passes through and invalid bytes become U+FFFD, so every reply is valid JSON.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv {

std::string json_number(double v);
std::string json_string(std::string_view s);

class JsonWriter {
 public:
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(std::string_view k);
  JsonWriter& number(double v);
  JsonWriter& string(std::string_view s);
  JsonWriter& boolean(bool b);
  JsonWriter& null();

  const std::string& str() const { return out_; }

 private:
  void separate();
  std::string out_;
  // One entry per open container: true until its first element is written.
  std::vector<bool> first_;
  bool after_key_ = false;
};

}  // namespace qv
