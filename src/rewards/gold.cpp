#include "rewards/gold.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/app_state.h"
#include "core/settings_store.h"

namespace qv {

namespace {

const StoredSetting& gold_setting() {
  static const StoredSetting& s = *find_stored_setting("rhfem");
  return s;
}
const StoredSetting& review_setting() {
  static const StoredSetting& s = *find_stored_setting("review_check");
  return s;
}

double sane_balance(double v) {
  if (!std::isfinite(v) || v < 0) return 0;
  return std::min(std::floor(v + kEpsilon), kMaxGold);
}

// Once per run: a full disk fails every save after the first, and one line says it all.
void log_failed_write(const char* what) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "quorvane: could not save the %s; the gold is kept while the app runs and saved with the next change that can be written\n",
               what);
}

}  // namespace

bool can_afford(const AppState& st, double threshold) { return st.rhfem > threshold - kEpsilon; }

bool spend_gold(AppState& st, SettingsStore& store, double cost) {
  if (!can_afford(st, cost)) return false;
  st.rhfem = sane_balance(st.rhfem - cost);
  save_gold(st, store);
  return true;
}

bool earn_gold(AppState& st, SettingsStore& store, double amount) {
  st.rhfem = sane_balance(st.rhfem + amount);
  return save_gold(st, store);
}

// Once the review is claimed, every balance the gold file takes carries the claim beside it:
// a balance that holds the review's 10 gold never lands on disk without its claim, also
// when the claim's own write was refused and a later save is the first to get through.
bool save_gold(const AppState& st, SettingsStore& store) {
  const StoredSetting& g = gold_setting();
  const bool ok = truthy(st.review_check)
                      ? store.write_texts(g.file, g.section,
                                          {{g.key, encode_base64_number(st.rhfem)},
                                           {kReviewMarkerKey, encode_base64_number(1)}})
                      : store.save(st, g.field);
  if (!ok) log_failed_write("gold balance");
  return ok;
}

void load_gold(AppState& st, const SettingsStore& store) {
  const StoredSetting& g = gold_setting();
  const StoredSetting& r = review_setting();
  st.rhfem = sane_balance(decode_base64_number(store.read_text(g.file, g.section, g.key, "0")));
  const bool claimed = truthy(decode_base64_number(store.read_text(r.file, r.section, r.key, "0"))) ||
                       truthy(decode_base64_number(store.read_text(g.file, g.section, kReviewMarkerKey, "0")));
  st.review_check = claimed ? 1 : 0;
}

bool claim_review(AppState& st, SettingsStore& store) {
  if (!near(st.review_check, 0)) return false;
  st.review_check = 1;
  st.rhfem = sane_balance(st.rhfem + kReviewReward);
  // The commit point: balance and claim together in the gold file, so no moment exists at
  // which the disk shows one without the other. Refused, the review file waits too: alone
  // it would claim 10 gold the disk does not hold. The next balance saved carries both.
  if (!save_gold(st, store)) return true;
  if (!store.save(st, review_setting().field)) log_failed_write("review flag");
  return true;
}

}  // namespace qv
