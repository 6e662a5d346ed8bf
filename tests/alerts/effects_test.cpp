// The vibration catalogue's rules as plain functions: looks with the gold at hand, picking
// with and without enough gold, applying for gold and what each apply writes (and in which
// order), closing, the check and current-choice looks, and the sound mode's overlay.
#include "alerts/effects.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "core/app_state.h"
#include "core/base64.h"
#include "core/ini.h"
#include "core/settings_store.h"
#include "headless/fake_services.h"

namespace qv {
namespace {

// A store whose process dies after `budget` writes: later writes do not happen. It can
// also refuse one file alone (a read-only file, a full quota for one key).
struct DyingStore : FileStore {
  MemoryFileStore inner;
  int budget = 1 << 30;
  std::string refused;
  std::optional<std::string> read(const std::string& name) const override { return inner.read(name); }
  bool write_atomic(const std::string& name, const std::string& content) override {
    if (budget <= 0 || name == refused) return false;
    --budget;
    return inner.write_atomic(name, content);
  }
  bool exists(const std::string& name) const override { return inner.exists(name); }
};

struct EffectsTest : ::testing::Test {
  DyingStore files;
  SettingsStore store{files};
  AppState st;

  const Effect& effect(int n) {
    const Effect* e = find_effect(n);
    EXPECT_NE(e, nullptr) << n;
    return e ? *e : kEffectCatalogue[0];
  }
  std::optional<std::string> stored_number(const char* field) {
    const std::optional<std::string> t = files.inner.read(std::string("global.") + field + ".ini");
    if (!t) return std::nullopt;
    return IniDocument::parse(*t).get("vibrate", std::string("global.") + field);
  }
  std::string stored_gold() {
    const std::optional<std::string> t = files.inner.read("global.rhfem.ini");
    const std::optional<std::string> v = t ? IniDocument::parse(*t).get("data", "rhfem") : std::nullopt;
    return v ? base64_decode(*v) : "(none)";
  }
  // A tap on the pick button of n, opening the overlay as the button does.
  void pick(int n) {
    if (pick_effect(st, effect(n), !vibration_overlay_open(st))) st.change_vibrate = kOverlayOpen;
  }
};

TEST_F(EffectsTest, TheCatalogueHasTwentyFourDistinctNumbersSixOfThemFree) {
  std::set<int> numbers;
  int free = 0;
  for (const Effect& e : kEffectCatalogue) {
    numbers.insert(e.number);
    free += !e.paid();
    EXPECT_EQ(e.threshold, e.paid() ? kPaidEffectThreshold : 0) << e.number;
  }
  EXPECT_EQ(numbers.size(), 24u);
  EXPECT_EQ(free, 6);
  for (int n : {3, 22, 32, 486}) EXPECT_EQ(find_effect(n), nullptr) << n;
}

TEST_F(EffectsTest, FirstStartLooksWithNoneNineAndTenGold) {
  for (double gold : {0.0, 9.0, 10.0}) {
    st.rhfem = gold;
    for (const Effect& e : kEffectCatalogue) {
      SCOPED_TRACE(std::to_string(gold) + " gold, effect " + std::to_string(e.number));
      const int open_look = e.paid() && gold < 10 ? look::kLocked : look::kAvailable;
      EXPECT_EQ(preview_look(st, e), e.number == 0 ? look::kBoth : open_look);
      EXPECT_EQ(pick_look(st, e), open_look);
      EXPECT_EQ(preview_effect(st, e), e.number);
    }
  }
}

TEST_F(EffectsTest, TenGoldPickSevenApplyToBothThenClose) {
  st.rhfem = 10;
  pick(7);
  EXPECT_EQ(st.check_vibrate, 7);
  EXPECT_TRUE(vibration_overlay_open(st));
  EXPECT_TRUE(apply_to_hourly(st, store));
  EXPECT_EQ(st.vibrate_ontime, 7);
  EXPECT_EQ(st.rhfem, 9);
  EXPECT_EQ(stored_number("vibrate_ontime"), "7");
  EXPECT_EQ(stored_gold(), "9");
  EXPECT_TRUE(apply_to_timer(st, store));
  EXPECT_EQ(st.vibrate_time, 7);
  EXPECT_EQ(st.rhfem, 8);
  EXPECT_EQ(stored_number("vibrate_time"), "7");
  EXPECT_EQ(stored_gold(), "8");
  // A second tap with the same candidate costs nothing, and still writes both files.
  const int writes = files.inner.writes;
  apply_to_timer(st, store);
  EXPECT_EQ(st.rhfem, 8);
  EXPECT_EQ(files.inner.writes, writes + 2);
  close_overlay_state(st);
  EXPECT_EQ(st.check_vibrate, 0);
  EXPECT_FALSE(vibration_overlay_open(st));
  for (const Effect& e : kEffectCatalogue) {
    SCOPED_TRACE(e.number);
    if (e.number == 7) {
      EXPECT_EQ(preview_look(st, e), look::kBoth);
    } else if (e.paid()) {
      EXPECT_EQ(preview_look(st, e), look::kLocked);
    }
    if (e.paid()) {
      EXPECT_EQ(pick_look(st, e), look::kLocked);
    }
  }
}

TEST_F(EffectsTest, NineGoldPaidPickOnlyFlipsTheNoticeFlag) {
  st.rhfem = 9;
  st.need_rhfem_a = 1;
  pick(12);
  EXPECT_EQ(st.check_vibrate, 0);
  EXPECT_FALSE(vibration_overlay_open(st));
  EXPECT_EQ(st.need_rhfem_a, 0);
  pick(12);
  EXPECT_EQ(st.need_rhfem_a, 1);
  // A free pick leaves the flag alone.
  pick(2);
  EXPECT_EQ(st.need_rhfem_a, 1);
  EXPECT_EQ(st.check_vibrate, 2);
}

TEST_F(EffectsTest, NoGoldOpensAFreeEffectButApplyChangesNothingAndRewritesTheCurrentValues) {
  st.rhfem = 0;
  st.vibrate_ontime = 112;
  pick(33);
  EXPECT_TRUE(vibration_overlay_open(st));
  EXPECT_EQ(st.check_vibrate, 33);
  apply_to_hourly(st, store);
  apply_to_timer(st, store);
  EXPECT_EQ(st.vibrate_ontime, 112);
  EXPECT_EQ(st.vibrate_time, 0);
  EXPECT_EQ(st.rhfem, 0);
  EXPECT_EQ(stored_number("vibrate_ontime"), "112");
  EXPECT_EQ(stored_number("vibrate_time"), "0");
  EXPECT_EQ(stored_gold(), "0");
}

TEST_F(EffectsTest, WhileOpenPreviewsPlay486AndPicksDoNothing) {
  st.rhfem = 50;
  pick(1);
  for (const Effect& e : kEffectCatalogue) {
    SCOPED_TRACE(e.number);
    EXPECT_EQ(preview_effect(st, e), kSilentEffect);
    EXPECT_EQ(preview_look(st, e), look::kOverlay);
    pick(e.number);
    EXPECT_EQ(st.check_vibrate, 1);
  }
}

// A process killed between the effect's write and the balance's has the change for free;
// it can never have paid without the change.
TEST_F(EffectsTest, AKillBetweenTheTwoWritesNeverLosesGold) {
  for (int survive = 0; survive <= 2; ++survive) {
    SCOPED_TRACE(survive);
    files.inner.files().clear();
    files.budget = 1 << 30;
    st = AppState{};
    st.rhfem = 10;
    ASSERT_TRUE(store.save(st, "rhfem"));
    pick(7);
    files.budget = survive;
    apply_to_hourly(st, store);
    AppState next;
    store.load_all(next);
    EXPECT_EQ(next.vibrate_ontime, survive >= 1 ? 7 : 0);
    EXPECT_EQ(next.rhfem, survive >= 2 ? 9 : 10);
  }
}

// An effect the store would not keep is not applied and not paid for: otherwise the next
// start would have the gold gone and the old effect back.
TEST_F(EffectsTest, AnEffectFileThatCannotBeWrittenCostsNoGold) {
  for (bool hourly : {true, false}) {
    SCOPED_TRACE(hourly ? "hourly" : "timer");
    files.inner.files().clear();
    st = AppState{};
    st.rhfem = 10;
    files.refused = hourly ? "global.vibrate_ontime.ini" : "global.vibrate_time.ini";
    pick(7);
    EXPECT_FALSE(hourly ? apply_to_hourly(st, store) : apply_to_timer(st, store));
    EXPECT_EQ(hourly ? st.vibrate_ontime : st.vibrate_time, 0);
    EXPECT_EQ(st.rhfem, 10);
    AppState next;
    store.load_all(next);
    EXPECT_EQ(next.rhfem, 10);
    // The other side still takes it, for its 1 gold.
    EXPECT_TRUE(hourly ? apply_to_timer(st, store) : apply_to_hourly(st, store));
    EXPECT_EQ(hourly ? st.vibrate_time : st.vibrate_ontime, 7);
    EXPECT_EQ(st.rhfem, 9);
    files.refused.clear();
  }
}

TEST_F(EffectsTest, CheckAndCurrentChoiceLooks) {
  st.vibrate_ontime = 33;
  st.vibrate_time = 112;
  EXPECT_EQ(candidate_check_look(st, true), look::kLocked);
  EXPECT_EQ(candidate_check_look(st, false), look::kLocked);
  EXPECT_EQ(overlay_play_look(st), look::kLocked);
  st.rhfem = 0;
  pick(33);
  EXPECT_EQ(candidate_check_look(st, true), look::kHourly);
  EXPECT_EQ(candidate_check_look(st, false), look::kOverlay);
  EXPECT_EQ(overlay_play_look(st), look::kOverlay);
  st.check_vibrate = 112;
  EXPECT_EQ(candidate_check_look(st, true), look::kOverlay);
  EXPECT_EQ(candidate_check_look(st, false), look::kTimer);
  st.vibrate_ontime = 112;
  EXPECT_EQ(candidate_check_look(st, true), look::kBoth);
  EXPECT_EQ(candidate_check_look(st, false), look::kBoth);
  EXPECT_EQ(current_choice_look(st, true), look::kBoth);
  st.vibrate_ontime = 7;
  EXPECT_EQ(current_choice_look(st, true), look::kHourly);
  EXPECT_EQ(current_choice_look(st, false), look::kTimer);
}

// A hand-edited number the catalogue does not hold would leave its alert silent: it loads
// as 0, the number of a missing file; catalogue numbers load as they are, and a hair off
// one loads as exactly that one.
TEST_F(EffectsTest, AStoredNumberOutsideTheCatalogueLoadsAsZero) {
  struct Row {
    std::string text;
    double loaded;
  };
  for (const Row& row : {Row{"99", 0}, Row{"-3", 0}, Row{"3", 0}, Row{"7.5", 0}, Row{"1e300", 0}, Row{"junk", 0},
                         Row{"999", 999}, Row{"112", 112}, Row{"21", 21}, Row{"6.9999995", 7},
                         Row{"33.0000004", 33}}) {
    SCOPED_TRACE(row.text);
    files.inner.files()["global.vibrate_ontime.ini"] = "[vibrate]\nglobal.vibrate_ontime = " + row.text + "\n";
    files.inner.files()["global.vibrate_time.ini"] = "[vibrate]\nglobal.vibrate_time = " + row.text + "\n";
    AppState loaded;
    store.load_all(loaded);
    keep_catalogue_effects(loaded);
    EXPECT_EQ(loaded.vibrate_ontime, row.loaded);
    EXPECT_EQ(loaded.vibrate_time, row.loaded);
  }
}

TEST_F(EffectsTest, OnTheSoundScreenApplyBuysNothingAndCloseClearsBothOverlays) {
  st.rhfem = 10;
  st.vibrate_ontime = 4;
  st.change_beep = kOverlayOpen;
  EXPECT_TRUE(apply_to_hourly(st, store));
  EXPECT_TRUE(apply_to_timer(st, store));
  EXPECT_EQ(st.vibrate_ontime, 4);
  EXPECT_EQ(st.rhfem, 10);
  EXPECT_TRUE(files.inner.files().empty());
  st.change_beep = kOverlayOpen;
  st.change_vibrate = kOverlayOpen;
  st.check_vibrate = 5;
  close_overlay_state(st);
  EXPECT_EQ(st.change_vibrate, 0);
  EXPECT_EQ(st.check_vibrate, 0);
  EXPECT_EQ(st.change_beep, 0);
}

}  // namespace
}  // namespace qv
