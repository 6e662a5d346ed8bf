// The INI form of the settings and language files. Reading is forgiving, because the files
// may have been edited by hand or damaged: CRLF or CR line ends, leading UTF-8 byte-order marks,
// blanks around "=", quoted or bare values, ";" and "#" comments, a missing final newline.
// A line that is neither a section, a key nor a comment is skipped, the last of duplicate
// keys wins, and a text holding a NUL byte is not an INI file at all and reads as empty.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Shortest decimal text that reads back as exactly `value`; whole numbers without a
// fraction. Independent of the C locale's decimal point.
std::string format_number(double value);
// The whole text (blanks around it allowed) as a finite decimal number: optional sign,
// digits with an optional "." fraction, optional exponent. Anything else, an overflow to
// infinity included, is nullopt. Independent of the C locale's decimal point.
std::optional<double> parse_number(std::string_view text);

class IniDocument {
 public:
  static IniDocument parse(std::string_view text);

  // The value of the last `key` in `section` ("" for keys before any section header),
  // without its quotes.
  std::optional<std::string> get(std::string_view section, std::string_view key) const;

  // Sets one key and keeps every other line of the document as it was.
  void set_number(std::string_view section, std::string_view key, double value);
  // Written quoted, so leading and trailing blanks survive; line breaks and NULs become
  // blanks.
  void set_text(std::string_view section, std::string_view key, std::string_view value);

  std::string serialize() const;

 private:
  enum class Kind { Blank, Comment, Section, Key, Stray };
  struct Line {
    std::string text;
    Kind kind = Kind::Blank;
    std::string section;  // the section a key belongs to, or the name of a header
    std::string key;
    std::string value;
  };
  void set_line(std::string_view section, std::string_view key, std::string value, std::string text);

  std::vector<Line> lines_;
};

}  // namespace qv
