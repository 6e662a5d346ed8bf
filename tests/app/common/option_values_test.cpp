/*
 * Checks the readers for command line values: parse_real and parse_count fill their target only
 * when the whole text is valid, and split_option cuts an inline value off a long option.
 */
#include "app/common/option_values.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(OptionValues, RealsAreReadInFullOrNotAtAll) {
  struct Row { const char* text; bool ok; double value; };
  const Row rows[] = {
      {"60", true, 60},     {"0.5", true, 0.5}, {"-2", true, -2},     {"1e3", true, 1000},
      {"", false, 0},       {" 5", false, 0},   {"5 ", false, 0},     {"5x", false, 0},
      {"nan", false, 0},    {"inf", false, 0},  {"1e999", false, 0},  {"fast", false, 0},
      {"0x10", false, 0},   {"0x1p3", false, 0}, {"1,5", false, 0},   {"infinity", false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // No accepted row holds -1, so finding it afterwards proves that a refused text wrote nothing.
    double v = -1;
    EXPECT_EQ(parse_real(r.text, v), r.ok);
    EXPECT_EQ(v, r.ok ? r.value : -1) << "a refused value leaves the target alone";
  }
}

TEST(OptionValues, CountsAreDigitsWithinTheirLimit) {
  struct Row { const char* text; uint64_t max; bool ok; uint64_t value; };
  // The limit itself is accepted and one more is not. The last pair does this at the top of
  // uint64_t, where a careless sum would wrap to 0.
  const Row rows[] = {
      {"0", 10, true, 0},
      {"10", 10, true, 10},
      {"11", 10, false, 0},
      {"18446744073709551615", UINT64_MAX, true, UINT64_MAX},
      {"18446744073709551616", UINT64_MAX, false, 0},
      {"", 10, false, 0},
      {"-1", 10, false, 0},
      {"+1", 10, false, 0},
      {" 1", 10, false, 0},
      {"1.0", 10, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    uint64_t v = 7;
    EXPECT_EQ(parse_count(r.text, v, r.max), r.ok);
    EXPECT_EQ(v, r.ok ? r.value : 7u);
  }
}

// The cut is at the first equals sign. An empty value still counts as given, unlike no value.
TEST(OptionValues, InlineValuesSplitOnlyForLongOptions) {
  EXPECT_EQ(split_option("--fps=30").name, "--fps");
  EXPECT_EQ(split_option("--fps=30").value, "30");
  EXPECT_EQ(split_option("--data=a=b").value, "a=b");
  EXPECT_EQ(split_option("--data=").value, "");
  EXPECT_FALSE(split_option("--fps").value.has_value());
  EXPECT_FALSE(split_option("x=1").value.has_value());
  EXPECT_EQ(split_option("x=1").name, "x=1");
}

}  // namespace
}  // namespace qv
