// Gold: the balance in AppState::rhfem, how it is earned, spent and kept on disk. Plain
// functions on the state record and the settings store, so every rule is testable without
// a screen.
//
// Spending gold (vibration effects, colours), the whole recipe:
//
//   if (!can_afford(app.state, kPickThreshold)) return;     // the control's own threshold
//   if (!spend_gold(app.state, app.settings)) return;       // takes 1 gold and saves at once
//
// spend_gold never takes the balance below 0 and writes the new balance before it returns;
// nothing else needs saving. A false return with the balance unchanged means there was not
// enough gold; the write itself failing still spends (the change was bought) and is logged.
#pragma once

namespace qv {

struct AppState;
class SettingsStore;

// More than anyone can earn (one video at a time); a hand-edited file above it loads as this.
inline constexpr double kMaxGold = 999999999;
inline constexpr double kVideoReward = 1;
inline constexpr double kReviewReward = 10;

// True when the balance reaches `threshold` (with the app's real-number tolerance).
bool can_afford(const AppState& st, double threshold);

// Takes `cost` gold when the balance holds at least that much, saves, and returns true.
bool spend_gold(AppState& st, SettingsStore& store, double cost = 1);

// Adds `amount` (capped at kMaxGold) and saves at once. Returns whether the write succeeded;
// the balance in memory is raised either way, and a later save carries it to disk.
bool earn_gold(AppState& st, SettingsStore& store, double amount);

// Writes the balance ("global.rhfem.ini", base64 of its decimal text), with the review's
// claim marker beside it once the review is claimed. Logs a failure.
bool save_gold(const AppState& st, SettingsStore& store);

// Start-up load of rhfem and review_check, with what a damaged or hand-edited file can
// hold made sensible: a balance that is negative or not whole becomes the whole number
// below it (never below 0), one above kMaxGold becomes kMaxGold; the review flag is 1 or 0.
// The claim marker kept in the gold file (see claim_review) also counts as claimed.
void load_gold(AppState& st, const SettingsStore& store);

// The one-time review reward: marks the review claimed and adds 10 gold, and saves both
// before returning, the claim and the credit in one atomic write of the gold file (so a
// process killed at any point leaves either neither or both), then the review file of its
// own (left unwritten when the gold file refused the claim: the next balance saved carries
// it). False, and nothing changed, when the review was already claimed.
bool claim_review(AppState& st, SettingsStore& store);

// Key in the gold file that records, with the balance it credited, that the review reward
// was claimed (base64 of "1", like the review file).
inline constexpr const char* kReviewMarkerKey = "review";

}  // namespace qv
