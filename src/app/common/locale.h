// The system's locale, as desktops, command lines and browsers write it, turned into the
// language and region codes the app asks the platform for.
//
// Implements: "ll", "ll_CC", "ll-CC", a script part passed over ("zh-Hans-CN"), numeric
// regions ("es-419"), anything after the region ignored ("en-US-posix"), a POSIX codeset
// and modifier dropped ("de_DE.UTF-8", "sr_RS@latin"). Lacks: extended
// language parts ("zh-yue"), which no language file depends on.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct LocaleCodes {
  std::string language = "en";  // "de", or "bn_IN" where the language table files it so
  std::string region;           // lower case; empty when the locale names no country
};

// nullopt when the text names no 2- or 3-letter language ("C", "POSIX"), or the part after
// it is neither a script nor a region ("en_", "en_U").
std::optional<LocaleCodes> parse_locale(std::string_view text);

// From a language and an optional country reported apart (SDL's preferred locales).
std::optional<LocaleCodes> locale_from_parts(std::string_view language, std::string_view country);

}  // namespace qv
