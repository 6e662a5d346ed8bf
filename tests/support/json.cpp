/*
 * Turns JSON text into a tree of Json values by recursive descent and looks members up in that
 * tree. parse_json runs a Parser over the text; document reads one value, and value picks a reader
 * by the first character, with array and object calling back into value for what they hold. The
 * readers share one cursor, i_, which only moves forward, and a false from one of them ends the
 * whole parse. Lookups that find nothing return a reference to one shared null.
 */
#include "support/json.h"

#include <cstdlib>

namespace qvtest {

namespace {

// Lives as long as the program, so the lookups can return a reference to it. Its containers are
// empty, so a chain such as reply["a"]["b"] stays null when "a" is absent.
const Json kNull;

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  bool document(Json& out) {
    if (!value(out, 0)) return false;
    blank();
    // Anything but blanks after the value fails the parse: "true x" stops with the cursor on the
    // x.
    return i_ == s_.size();
  }

 private:
  void blank() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  bool value(Json& out, int depth) {
    // Bounds the recursion, and so the stack. The outermost value has depth 0, so 65 nested arrays
    // still parse and a 66th fails.
    if (depth > 64) return false;
    blank();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      out.type = Json::Type::String;
      return string(out.string);
    }
    if (literal("true")) { out.type = Json::Type::Bool; out.boolean = true; return true; }
    if (literal("false")) { out.type = Json::Type::Bool; out.boolean = false; return true; }
    if (literal("null")) { out.type = Json::Type::Null; return true; }
    // Whatever matched nothing above lands here, including a stray ']' or ','; number then finds
    // no text and fails.
    return number(out);
  }

  bool number(Json& out) {
    const size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    while (i_ < s_.size() && std::string_view("0123456789.eE+-").find(s_[i_]) != std::string_view::npos) ++i_;
    // strtod needs a terminated string, which a view into the middle of the text is not.
    const std::string text(s_.substr(start, i_ - start));
    if (text.empty() || text == "-") return false;
    char* end = nullptr;
    out.number = std::strtod(text.c_str(), &end);
    out.type = Json::Type::Number;
    // The run of characters was gathered loosely, so strtod must use all of it: "1-2" stops after
    // the 1 and fails.
    return end == text.c_str() + text.size();
  }

  // Lead byte first, then six bits a byte: 0x20AC becomes E2 82 AC.
  static void append_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool hex4(unsigned& cp) {
    if (i_ + 4 > s_.size()) return false;
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_++];
      cp <<= 4;
      if (h >= '0' && h <= '9') cp |= unsigned(h - '0');
      else if (h >= 'a' && h <= 'f') cp |= unsigned(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') cp |= unsigned(h - 'A' + 10);
      else return false;
    }
    return true;
  }

  bool string(std::string& out) {
    ++i_;  // opening quote
    out.clear();
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"') return true;
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp;
          if (!hex4(cp)) return false;
          // A high surrogate must be followed at once by an escaped low one, and the two make one
          // code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low;
            if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          append_utf8(out, cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  bool array(Json& out, int depth) {
    ++i_;
    out.type = Json::Type::Array;
    blank();
    // Only here may the array close without an element; after a comma the loop demands another
    // value, so "[1,]" fails.
    if (i_ < s_.size() && s_[i_] == ']') { ++i_; return true; }
    for (;;) {
      Json element;
      if (!value(element, depth + 1)) return false;
      out.array.push_back(std::move(element));
      blank();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == ']') { ++i_; return true; }
      if (s_[i_++] != ',') return false;
    }
  }

  bool object(Json& out, int depth) {
    ++i_;
    out.type = Json::Type::Object;
    blank();
    if (i_ < s_.size() && s_[i_] == '}') { ++i_; return true; }
    for (;;) {
      blank();
      std::string key;
      if (i_ >= s_.size() || s_[i_] != '"' || !string(key)) return false;
      blank();
      if (i_ >= s_.size() || s_[i_++] != ':') return false;
      Json member;
      if (!value(member, depth + 1)) return false;
      // Duplicate keys are all kept, and lookup by key returns the first.
      out.object.emplace_back(std::move(key), std::move(member));
      blank();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == '}') { ++i_; return true; }
      if (s_[i_++] != ',') return false;
    }
  }

  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

bool Json::has(std::string_view key) const {
  for (const auto& [k, v] : object) if (k == key) return true;
  return false;
}

const Json& Json::operator[](std::string_view key) const {
  for (const auto& [k, v] : object) if (k == key) return v;
  return kNull;
}

const Json& Json::operator[](size_t index) const { return index < array.size() ? array[index] : kNull; }

std::optional<Json> parse_json(std::string_view text) {
  Json out;
  // A failed parse may leave `out` half filled, so it is dropped.
  if (!Parser(text).document(out)) return std::nullopt;
  return out;
}

}  // namespace qvtest
