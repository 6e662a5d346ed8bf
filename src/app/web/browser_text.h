// Web backend: the text mappings between the browser and the app. Pure functions, no
// browser calls, so the native tests cover them.
//
// Implements: navigator.language to the app's language and region codes, DOM key names to
// runtime keys, store links to web pages, storage key names. Lacks: script subtags
// ("zh-Hant-TW" is read as language zh, region none), which no language file depends on.
#pragma once
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/component.h"

namespace qv::web {

struct LocaleCodes {
  std::string language = "en";  // "ll", or "ll_CC" for the languages filed with their country
  std::string region;           // lower case; empty when the locale names no country
};

// From a BCP 47 tag as navigator.language gives it ("de-AT", "bn-IN", "en", "zh-Hans-CN").
// A tag that names no usable language gives English with no region.
inline LocaleCodes locale_from_tag(std::string_view tag) {
  LocaleCodes out;
  const size_t sep = tag.find_first_of("-_");
  std::string lang(tag.substr(0, sep));
  if (lang.size() < 2 || lang.size() > 3) return out;
  for (char& c : lang) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return out;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // The region is the first later subtag of two letters or three digits; a four-letter
  // script subtag ("Hans") is passed over.
  std::string region;
  std::string_view rest = sep == std::string_view::npos ? std::string_view() : tag.substr(sep + 1);
  while (!rest.empty() && region.empty()) {
    const size_t next = rest.find_first_of("-_");
    const std::string_view part = rest.substr(0, next);
    bool alpha = true, digit = true;
    for (char c : part) {
      alpha = alpha && std::isalpha(static_cast<unsigned char>(c));
      digit = digit && std::isdigit(static_cast<unsigned char>(c));
    }
    if ((part.size() == 2 && alpha) || (part.size() == 3 && digit)) region = std::string(part);
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
  }
  for (char& c : region) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string upper = region;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The language table lists these four with their country and every other language bare.
  const std::string pair = lang + "_" + upper;
  const bool filed_with_country = pair == "bn_IN" || pair == "km_KH" || pair == "lo_LA" || pair == "mn_MN";
  out.language = filed_with_country ? pair : lang;
  out.region = region;
  return out;
}

// KeyboardEvent.key to a runtime key; nullopt for keys the app does not take (those keep
// their browser meaning, the browser's own Back included).
inline std::optional<Key> key_from_dom(std::string_view key) {
  if (key == "Escape") return Key::Back;
  if (key == "Shift") return Key::Shift;
  if (key == " " || key == "Spacebar") return Key::Space;
  if (key == "ArrowLeft" || key == "Left") return Key::Left;
  if (key == "ArrowRight" || key == "Right") return Key::Right;
  return std::nullopt;
}

// The page a store link opens: "market://details?id=X" becomes the store's web page for X;
// an http(s) link is kept; anything else opens nothing (empty).
inline std::string web_url_for_store_link(const std::string& link) {
  static constexpr std::string_view kMarket = "market://details?id=";
  if (link.compare(0, kMarket.size(), kMarket) == 0) {
    const std::string id = link.substr(kMarket.size());
    if (id.empty()) return {};
    for (char c : id) {
      // Package ids are letters, digits, dots and underscores; anything else is not one.
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') return {};
    }
    return "https://play.google.com/store/apps/details?id=" + id;
  }
  if (link.compare(0, 8, "https://") == 0 || link.compare(0, 7, "http://") == 0) return link;
  return {};
}

// localStorage holds one entry per settings file under this prefix.
inline constexpr std::string_view kStoragePrefix = "quorvane:";

// True for a plain file name: not empty, no separators, not "." or "..", no NUL.
inline bool valid_file_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

inline std::string storage_key(std::string_view name) { return std::string(kStoragePrefix) + std::string(name); }

}  // namespace qv::web
