// Typed slots: one instance per type and per app, default-constructed on first use.
#include "core/app_slots.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

struct Book {
  int count = 7;
};
struct Shared {
  std::string name;
};
struct First : Shared {};
struct Second : Shared {};

TEST(AppSlots, EachTypeHasOneInstancePerAppAndAppsDoNotShare) {
  AppSlots a, b;
  EXPECT_EQ(a.get<Book>().count, 7);  // default-constructed
  a.get<Book>().count = 3;
  EXPECT_EQ(&a.get<Book>(), &a.get<Book>());
  EXPECT_EQ(a.get<Book>().count, 3);
  EXPECT_EQ(b.get<Book>().count, 7);
  // Types that share a base are separate slots.
  a.get<First>().name = "first";
  a.get<Second>().name = "second";
  EXPECT_EQ(a.get<First>().name, "first");
  EXPECT_EQ(a.get<Second>().name, "second");
  EXPECT_EQ(b.get<First>().name, "");
}

}  // namespace
}  // namespace qv
