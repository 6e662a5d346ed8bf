/*
 * Cuts a locale text at its separators and reads the parts from left to right: the language,
 * scripts to skip, then a region, which ends the reading. Language and country reported apart are
 * joined with an underscore first, so both entry points keep the same rules.
 */
#include "app/common/locale.h"

#include <cctype>

#include "core/language.h"

namespace qv {
namespace {

bool all_of(std::string_view s, int (*pred)(int)) {
  for (char c : s) if (!pred(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<LocaleCodes> parse_locale(std::string_view text) {
  // POSIX locales carry a codeset and a modifier ("de_DE.UTF-8", "sr_RS@latin"); neither
  // picks a language file.
  text = text.substr(0, text.find_first_of(".@"));
  const size_t sep = text.find_first_of("_-");
  const std::string_view lang = text.substr(0, sep);
  if (lang.size() < 2 || lang.size() > 3 || !all_of(lang, std::isalpha)) return std::nullopt;
  LocaleCodes out;
  std::string_view rest = sep == std::string_view::npos ? std::string_view() : text.substr(sep + 1);
  bool more = sep != std::string_view::npos;
  // The body runs once even when nothing follows the separator, so "en_" yields an empty part and
  // is refused. In "zh-Hans-CN" the first pass skips "Hans" and the second stores "cn".
  while (more) {
    const size_t next = rest.find_first_of("_-");
    const std::string_view part = rest.substr(0, next);
    more = next != std::string_view::npos;
    rest = more ? rest.substr(next + 1) : std::string_view();
    if (part.size() == 4 && all_of(part, std::isalpha)) continue;  // a script
    if ((part.size() == 2 && all_of(part, std::isalpha)) || (part.size() == 3 && all_of(part, std::isdigit))) {
      out.region = lower(part);
      break;
    }
    return std::nullopt;
  }
  // Both codes go in as lower case, and the region is empty if none was found.
  out.language = reported_language_code(lower(lang), out.region);
  return out;
}

std::optional<LocaleCodes> locale_from_parts(std::string_view language, std::string_view country) {
  if (country.empty()) return parse_locale(language);
  return parse_locale(std::string(language) + "_" + std::string(country));
}

}  // namespace qv
