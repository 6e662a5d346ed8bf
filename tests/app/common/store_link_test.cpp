/*
 * Checks that web_url_for_store_link turns a market details link into its https page, passes an
 * https link through unchanged and answers anything it refuses with an empty string.
 */
#include "app/common/store_link.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(StoreLink, MarketLinksBecomeTheStoresWebPage) {
  EXPECT_EQ(web_url_for_store_link("market://details?id=com.example.clock"),
            "https://play.google.com/store/apps/details?id=com.example.clock");
  EXPECT_EQ(web_url_for_store_link("https://example.org/x"), "https://example.org/x");
  EXPECT_EQ(web_url_for_store_link("market://details?id="), "");
  EXPECT_EQ(web_url_for_store_link("market://details?id=a&b=javascript:1"), "");
  EXPECT_EQ(web_url_for_store_link("javascript:alert(1)"), "");
}

}  // namespace
}  // namespace qv
