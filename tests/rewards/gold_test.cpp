// The gold model on its own: loading what a gold file can hold, earning, spending with a
// threshold, saving, and the one-time review claim.
#include "rewards/gold.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/base64.h"
#include "core/ini.h"
#include "core/settings_store.h"
#include "headless/fake_services.h"

namespace qv {
namespace {

constexpr const char* kGoldFile = "global.rhfem.ini";
constexpr const char* kReviewFile = "global.review_check.ini";

struct GoldTest : ::testing::Test {
  MemoryFileStore files;
  SettingsStore store{files};
  AppState st;

  void put_gold_text(const std::string& value) { files.files()[kGoldFile] = "[data]\nrhfem=\"" + value + "\"\n"; }
  // The decoded text the file holds under `key` of section "data".
  std::optional<std::string> stored(const char* file, const char* key) const {
    const std::optional<std::string> text = files.read(file);
    if (!text) return std::nullopt;
    const std::optional<std::string> value = IniDocument::parse(*text).get("data", key);
    if (!value) return std::nullopt;
    return base64_decode(*value);
  }
  AppState reloaded() const {
    AppState next;
    load_gold(next, store);
    return next;
  }
};

TEST_F(GoldTest, LoadMakesWhateverTheFilesHoldAWholeBalanceAndAFlag) {
  struct Row {
    const char* name;
    std::optional<std::string> gold;    // stored value (already base64) or no file
    std::optional<std::string> review;  // same for the review file
    double rhfem;
    double review_check;
  } rows[] = {
      {"first start: no files", std::nullopt, std::nullopt, 0, 0},
      {"the lone default text", "0", "0", 0, 0},
      {"fifteen", base64_encode("15"), std::nullopt, 15, 0},
      {"negative", base64_encode("-5"), std::nullopt, 0, 0},
      {"fraction", base64_encode("2.7"), std::nullopt, 2, 0},
      {"absurdly large", base64_encode("1000000000000000"), std::nullopt, kMaxGold, 0},
      {"not base64", "%%%%", std::nullopt, 0, 0},
      {"base64 of a word", base64_encode("lots"), std::nullopt, 0, 0},
      {"claimed", base64_encode("3"), base64_encode("1"), 3, 1},
      {"claimed by hand with 7", std::nullopt, base64_encode("7"), 0, 1},
      {"review flag garbage", std::nullopt, "@@", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    files.files().clear();
    if (row.gold) put_gold_text(*row.gold);
    if (row.review) files.files()[kReviewFile] = "[data]\nreview=\"" + *row.review + "\"\n";
    AppState loaded;
    loaded.rhfem = 99;
    loaded.review_check = 99;
    load_gold(loaded, store);
    EXPECT_EQ(loaded.rhfem, row.rhfem);
    EXPECT_EQ(loaded.review_check, row.review_check);
  }
}

TEST_F(GoldTest, EarningAndSpendingSaveTheWholeBalanceAtOnce) {
  st.rhfem = 34;
  EXPECT_TRUE(earn_gold(st, store, kVideoReward));
  EXPECT_EQ(st.rhfem, 35);
  EXPECT_EQ(stored(kGoldFile, "rhfem"), "35");
  EXPECT_EQ(IniDocument::parse(*files.read(kGoldFile)).get("data", "rhfem"), "MzU=");

  EXPECT_TRUE(spend_gold(st, store));
  EXPECT_EQ(st.rhfem, 34);
  EXPECT_EQ(stored(kGoldFile, "rhfem"), "34");
  EXPECT_EQ(reloaded().rhfem, 34);

  // Earning stops at the cap instead of running into numbers the file cannot keep exactly.
  st.rhfem = kMaxGold;
  earn_gold(st, store, kReviewReward);
  EXPECT_EQ(st.rhfem, kMaxGold);
}

TEST_F(GoldTest, SpendingNeedsTheCostAndThresholdsCompareWithTolerance) {
  struct Row {
    double balance, threshold;
    bool affordable;
  } rows[] = {{9, 10, false}, {10, 10, true}, {10 - 1e-9, 10, true}, {0, 1, false}, {1, 1, true}, {0, 0, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.balance << " for " << r.threshold);
    st.rhfem = r.balance;
    EXPECT_EQ(can_afford(st, r.threshold), r.affordable);
  }

  st.rhfem = 0;
  const int writes = files.writes;
  EXPECT_FALSE(spend_gold(st, store));
  EXPECT_EQ(st.rhfem, 0);
  EXPECT_EQ(files.writes, writes);  // nothing bought, nothing written
  st.rhfem = 1;
  EXPECT_TRUE(spend_gold(st, store));
  EXPECT_FALSE(spend_gold(st, store));
  EXPECT_EQ(st.rhfem, 0);
  EXPECT_EQ(stored(kGoldFile, "rhfem"), "0");
}

TEST_F(GoldTest, AFailedWriteKeepsTheGoldInMemoryForTheNextSave) {
  st.rhfem = 5;
  files.fail_writes = true;
  EXPECT_FALSE(earn_gold(st, store, 1));
  EXPECT_EQ(st.rhfem, 6);
  EXPECT_FALSE(files.exists(kGoldFile));
  files.fail_writes = false;
  EXPECT_TRUE(earn_gold(st, store, 1));
  EXPECT_EQ(reloaded().rhfem, 7);
}

TEST_F(GoldTest, TheReviewCreditsTenGoldOnceWithTheClaimInOneWrite) {
  st.rhfem = 4;
  EXPECT_TRUE(claim_review(st, store));
  EXPECT_EQ(st.rhfem, 14);
  EXPECT_EQ(st.review_check, 1);
  EXPECT_EQ(stored(kGoldFile, "rhfem"), "14");
  EXPECT_EQ(stored(kGoldFile, kReviewMarkerKey), "1");
  EXPECT_EQ(stored(kReviewFile, "review"), "1");

  EXPECT_FALSE(claim_review(st, store));
  EXPECT_EQ(st.rhfem, 14);
  const AppState next = reloaded();
  EXPECT_EQ(next.rhfem, 14);
  EXPECT_EQ(next.review_check, 1);

  // Later spending rewrites the gold file and keeps the claim with it.
  EXPECT_TRUE(spend_gold(st, store));
  EXPECT_EQ(stored(kGoldFile, kReviewMarkerKey), "1");
}

TEST_F(GoldTest, ADeathBetweenTheTwoFilesNeitherLosesNorRepeatsTheReview) {
  st.rhfem = 4;
  claim_review(st, store);
  // The process died after the gold file's write and before the review file's.
  files.files().erase(kReviewFile);
  AppState next = reloaded();
  EXPECT_EQ(next.rhfem, 14);
  EXPECT_EQ(next.review_check, 1);
  EXPECT_FALSE(claim_review(next, store));
  EXPECT_EQ(next.rhfem, 14);

  // Died before the gold file's write: nothing was claimed, nothing credited.
  files.files().clear();
  AppState fresh = reloaded();
  EXPECT_EQ(fresh.review_check, 0);
  EXPECT_TRUE(claim_review(fresh, store));
  EXPECT_EQ(fresh.rhfem, 10);
}

// A store that refuses to write one file (a full disk, a file made read-only).
struct RefusingStore : MemoryFileStore {
  std::string refused;
  bool write_atomic(const std::string& name, const std::string& content) override {
    return name == refused ? false : MemoryFileStore::write_atomic(name, content);
  }
};

TEST_F(GoldTest, AReviewClaimTheDiskRefusedIsNeitherLostNorRepeated) {
  struct Row {
    const char* name;
    bool all_refused;  // else only the gold file
  } rows[] = {{"every write refused", true}, {"the gold file refused", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RefusingStore disk;
    SettingsStore settings{disk};
    AppState now;
    now.rhfem = 4;
    ASSERT_TRUE(save_gold(now, settings));
    disk.fail_writes = row.all_refused;
    disk.refused = kGoldFile;
    ASSERT_TRUE(claim_review(now, settings));
    EXPECT_EQ(now.rhfem, 14);
    // Killed now: the disk holds neither the claim nor the credit, so the link is offered again.
    AppState killed;
    load_gold(killed, settings);
    EXPECT_EQ(killed.rhfem, 4);
    EXPECT_EQ(killed.review_check, 0);
    // The disk takes writes again: the next balance saved carries the claim with the credit.
    disk.fail_writes = false;
    disk.refused.clear();
    ASSERT_TRUE(earn_gold(now, settings, kVideoReward));
    AppState next;
    load_gold(next, settings);
    EXPECT_EQ(next.rhfem, 15);
    EXPECT_EQ(next.review_check, 1);
    EXPECT_FALSE(claim_review(next, settings));
  }
}

}  // namespace
}  // namespace qv
