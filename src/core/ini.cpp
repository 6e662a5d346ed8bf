#include "core/ini.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qv {
namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// snprintf and strtod follow LC_NUMERIC, which a host library may have set to a locale
// with a decimal comma; the files always use ".".
std::string locale_point() {
  const std::lconv* lc = std::localeconv();
  return lc && lc->decimal_point && *lc->decimal_point ? lc->decimal_point : ".";
}

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
  if (from == to) return s;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

bool well_formed_number(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  int digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    int exp_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  // A line break would end the line and a NUL would make the whole file unreadable.
  for (char c : text) out += (c == '\r' || c == '\n' || c == '\0') ? ' ' : c;
  out += '"';
  return out;
}

// The value part of a key line: the text between the first and the last quote when it is
// quoted (quotes inside survive, anything after the closing quote is ignored); otherwise the
// bare text up to a comment that follows a blank.
std::string value_of(std::string_view raw) {
  raw = trim(raw);
  if (raw.size() >= 2 && raw.front() == '"') {
    const std::size_t close = raw.rfind('"');
    if (close > 0) return std::string(raw.substr(1, close - 1));
  }
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if ((raw[i] == ';' || raw[i] == '#') && (i == 0 || blank(raw[i - 1]))) {
      raw = raw.substr(0, i);
      break;
    }
  }
  return std::string(trim(raw));
}

}  // namespace

std::string format_number(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == 0) return "0";  // also -0, which "-0" would not improve
  const std::string point = locale_point();
  char buf[64];
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
  }
  std::string text;
  for (int precision = 15; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    text = replace_all(buf, point, ".");
    const std::optional<double> back = parse_number(text);
    if (back && *back == value) break;
  }
  return text;
}

std::optional<double> parse_number(std::string_view text) {
  text = trim(text);
  if (!well_formed_number(text)) return std::nullopt;
  const std::string local = replace_all(std::string(text), ".", locale_point());
  char* end = nullptr;
  const double v = std::strtod(local.c_str(), &end);
  if (end != local.c_str() + local.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

IniDocument IniDocument::parse(std::string_view text) {
  IniDocument doc;
  if (text.find('\0') != std::string_view::npos) return doc;
  // Editors that add a mark to a file that has one leave several; none is written back, so
  // a file reads the same before and after a rewrite.
  while (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  std::string section;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    Line line;
    line.text = std::string(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size()) pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

    const std::string_view t = trim(line.text);
    if (t.empty()) {
      line.kind = Kind::Blank;
    } else if (t.front() == ';' || t.front() == '#') {
      line.kind = Kind::Comment;
    } else if (t.front() == '[' && t.find(']') != std::string_view::npos) {
      line.kind = Kind::Section;
      section = std::string(trim(t.substr(1, t.find(']') - 1)));
      line.section = section;
    } else if (const std::size_t eq = t.find('='); eq != std::string_view::npos && !trim(t.substr(0, eq)).empty()) {
      line.kind = Kind::Key;
      line.section = section;
      line.key = std::string(trim(t.substr(0, eq)));
      line.value = value_of(t.substr(eq + 1));
    } else {
      line.kind = Kind::Stray;
    }
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    if (it->kind == Kind::Key && it->section == section && it->key == key) return it->value;
  }
  return std::nullopt;
}

void IniDocument::set_number(std::string_view section, std::string_view key, double value) {
  const std::string text = format_number(value);
  set_line(section, key, text, std::string(key) + " = " + text);
}

void IniDocument::set_text(std::string_view section, std::string_view key, std::string_view value) {
  const std::string q = quoted(value);
  set_line(section, key, q.substr(1, q.size() - 2), std::string(key) + " = " + q);
}

void IniDocument::set_line(std::string_view section, std::string_view key, std::string value, std::string text) {
  Line line{std::move(text), Kind::Key, std::string(section), std::string(key), std::move(value)};
  auto matches = [&](const Line& l) { return l.kind == Kind::Key && l.section == section && l.key == key; };

  // Replace the last occurrence and drop earlier duplicates, so one key stays one line.
  std::size_t last = lines_.size();
  for (std::size_t i = 0; i < lines_.size(); ++i) if (matches(lines_[i])) last = i;
  if (last < lines_.size()) {
    lines_[last] = std::move(line);
    for (std::size_t i = last; i-- > 0;) if (matches(lines_[i])) lines_.erase(lines_.begin() + std::ptrdiff_t(i));
    return;
  }

  // Otherwise append to the last block of that section.
  std::size_t anchor = lines_.size();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if ((l.kind == Kind::Section || l.kind == Kind::Key) && l.section == section) anchor = i;
  }
  if (anchor < lines_.size()) {
    lines_.insert(lines_.begin() + std::ptrdiff_t(anchor + 1), std::move(line));
    return;
  }
  if (section.empty()) {
    lines_.insert(lines_.begin(), std::move(line));
    return;
  }
  if (!lines_.empty() && lines_.back().kind != Kind::Blank) lines_.push_back(Line{});
  std::string header;
  header.reserve(section.size() + 2);
  header.append("[").append(section).append("]");
  lines_.push_back(Line{std::move(header), Kind::Section, std::string(section), {}, {}});
  lines_.push_back(std::move(line));
}

std::string IniDocument::serialize() const {
  std::string out;
  for (const Line& l : lines_) {
    out += l.text;
    out += '\n';
  }
  return out;
}

}  // namespace qv
