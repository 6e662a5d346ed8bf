/*
 * Feeds argument lists, without a program name, to parse_options and checks the ParsedOptions it
 * returns. Accepted lines must give ok() and the expected option values, while refused ones must
 * give a non-empty error. The usage text is searched separately for the option names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/options.h"

namespace qv::desktop {
namespace {

// The unset scale of 0 and frame count of -1 can't be confused with typed values: the refusal rows
// below reject even 0.1 for --scale, and both 0 and -3 for --frames.
TEST(DesktopOptions, DefaultsWithoutArguments) {
  const ParsedOptions p = parse_options({});
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.options.fps, 60);
  EXPECT_EQ(p.options.scale, 0);
  EXPECT_EQ(p.options.frames, -1);
  EXPECT_FALSE(p.options.fullscreen);
  EXPECT_TRUE(p.options.data_dir.empty());
  EXPECT_TRUE(p.options.locale.empty());
}

TEST(DesktopOptions, EveryOptionInBothForms) {
  // --help and --version come last and must neither fail the parse nor discard the values before
  // them.
  const ParsedOptions p = parse_options({"--data", "/tmp/q", "--fps=30", "--fullscreen", "--scale", "1.5",
                                         "--locale=pt_BR", "--timing", "--frames", "120", "--screenshot=out.png",
                                         "--help", "--version"});
  ASSERT_TRUE(p.ok()) << p.error;
  const Options& o = p.options;
  EXPECT_EQ(o.data_dir, "/tmp/q");
  EXPECT_EQ(o.fps, 30);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.scale, 1.5);
  EXPECT_EQ(o.locale, "pt_BR");
  EXPECT_TRUE(o.timing);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.version);
}

TEST(DesktopOptions, BadCommandLinesAreRefusedWithAMessage) {
  // The hex rows would be in range if converted: 0x10 and 0X1p4 are both 16, so the spelling
  // itself must be refused. Flags such as --fullscreen and -h take no value, hence the "=1" rows.
  const std::vector<std::vector<std::string>> rows = {
      {"--bogus"},          {"stray"},          {"--fps"},           {"--fps", "0"},
      {"--fps", "1001"},    {"--fps", "60x"},   {"--fps", "nan"},    {"--fps=inf"},
      {"--scale", "0.1"},   {"--scale", "3.5"},   {"--frames", "0"},   {"--frames", "-3"},
      {"--frames", "2.5"},  {"--locale", "x"},  {"--locale", "en_"}, {"--locale", "english"},
      {"--data="},          {"--fullscreen=1"}, {"--screenshot"},      {"--fps", "0x10"},
      {"--scale", "0x1"},   {"--fps", "6e1x"},  {"--fps=0X1p4"},     {"-h=1"},
      {"-x"},
  };
  for (const auto& row : rows) {
    std::string joined;
    for (const auto& a : row) joined += a + " ";
    SCOPED_TRACE(joined);
    const ParsedOptions p = parse_options(row);
    EXPECT_FALSE(p.ok());
    EXPECT_FALSE(p.error.empty());
  }
}

TEST(DesktopOptions, ShortHelpAndLocalesAsLangWritesThem) {
  EXPECT_TRUE(parse_options({"-h"}).options.help);
  // Exponents are accepted although hex is not: 2.5e1 is 25. The locale keeps its encoding suffix.
  const ParsedOptions p = parse_options({"--locale", "de_DE.UTF-8", "--fps", "2.5e1"});
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.options.locale, "de_DE.UTF-8");
  EXPECT_EQ(p.options.fps, 25);
}

TEST(DesktopOptions, UsageNamesEveryOption) {
  const std::string usage = usage_text();
  for (const char* name : {"--data", "--fps", "--fullscreen", "--scale", "--locale", "--timing", "--frames",
                           "--screenshot", "--version", "--help", "-h"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(usage.find(name), std::string::npos);
  }
}

}  // namespace
}  // namespace qv::desktop
