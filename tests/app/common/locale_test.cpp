/*
 * Checks that parse_locale and locale_from_parts reduce a locale to the language and region codes
 * the program looks up, or to nothing when the text has no usable form. The first takes one
 * written string, the second takes language and region already apart.
 */
#include "app/common/locale.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Locale, MapsEveryWrittenFormToTheLanguageTableForm) {
  struct Row {
    const char* text;
    const char* language;
    const char* region;
  };
  // The region comes out in lower case, while a few languages keep theirs in the language code:
  // bn_IN gives "bn_IN" and "in", yet bn_BD gives plain "bn".
  const Row rows[] = {
      // system locales and command lines
      {"en", "en", ""},         {"en_US", "en", "us"},    {"de-AT", "de", "at"},      {"zh_TW", "zh", "tw"},
      {"ZH_hk", "zh", "hk"},    {"bn_IN", "bn_IN", "in"}, {"bn_BD", "bn", "bd"},      {"km_KH", "km_KH", "kh"},
      {"lo_LA", "lo_LA", "la"}, {"mn_MN", "mn_MN", "mn"}, {"fil_PH", "fil", "ph"},    {"es_419", "es", "419"},
      {"FR-ca", "fr", "ca"},    {"en_GB", "en", "gb"},
      // POSIX locales as LANG holds them
      {"de_DE.UTF-8", "de", "de"}, {"sr_RS@latin", "sr", "rs"}, {"bn_IN.UTF-8@x", "bn_IN", "in"},
      {"ja.eucJP", "ja", ""},
      // browser language tags
      {"bn-IN", "bn_IN", "in"}, {"bn", "bn", ""},         {"zh-Hans-CN", "zh", "cn"}, {"EN-gb", "en", "gb"},
      {"sr-Latn", "sr", ""},    {"en-US-posix", "en", "us"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const std::optional<LocaleCodes> codes = parse_locale(r.text);
    ASSERT_TRUE(codes.has_value());
    EXPECT_EQ(codes->language, r.language);
    EXPECT_EQ(codes->region, r.region);
  }
  // A lone underscore or a one-letter region spoils the whole text, and cutting off an encoding
  // does not rescue it.
  for (const char* bad : {"", "x", "C", "POSIX", "e1", "en_", "en_U", "1234-US", "C.UTF-8", ".UTF-8", "en_U.UTF-8"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_locale(bad).has_value());
  }
}

TEST(Locale, PartsAsTheSystemReportsThem) {
  EXPECT_EQ(locale_from_parts("bn", "IN")->language, "bn_IN");
  EXPECT_EQ(locale_from_parts("de", "")->region, "");
  EXPECT_FALSE(locale_from_parts("C", "").has_value());
  EXPECT_FALSE(locale_from_parts("en", "U").has_value());
}

}  // namespace
}  // namespace qv
