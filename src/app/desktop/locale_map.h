// Desktop backend: turns a system locale ("de_AT", "bn-IN", the parts SDL reports) into the
// language and region codes the app asks for.
//
// Implements: the "ll" / "ll_CC" language form and the lower-case region. Lacks: script
// subtags ("zh_Hant"), which no language file depends on.
#pragma once
#include <cctype>
#include <optional>
#include <string>

namespace qv::desktop {

struct LocaleCodes {
  std::string language;  // "de", or "bn_IN" for the four languages filed with their country
  std::string region;    // "at"; empty when the locale names no country
};

inline constexpr const char* kDefaultLanguage = "en";

// From a language and an optional country as the system reports them. nullopt when the
// language is not a 2- or 3-letter code (the "C" locale, for example).
inline std::optional<LocaleCodes> locale_from_parts(std::string language, std::string country) {
  if (language.size() < 2 || language.size() > 3) return std::nullopt;
  for (char& c : language) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (!country.empty() && (country.size() < 2 || country.size() > 3)) return std::nullopt;
  for (char& c : country) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  LocaleCodes out;
  // The language table lists these four with their country and every other language bare.
  const std::string pair = language + "_" + country;
  const bool filed_with_country = pair == "bn_IN" || pair == "km_KH" || pair == "lo_LA" || pair == "mn_MN";
  out.language = filed_with_country ? pair : language;
  out.region = country;
  for (char& c : out.region) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// From one text: "ll", "ll_CC" or "ll-CC".
inline std::optional<LocaleCodes> locale_from_text(const std::string& text) {
  const size_t sep = text.find_first_of("_-");
  if (sep == std::string::npos) return locale_from_parts(text, "");
  if (sep + 1 >= text.size()) return std::nullopt;
  return locale_from_parts(text.substr(0, sep), text.substr(sep + 1));
}

}  // namespace qv::desktop
