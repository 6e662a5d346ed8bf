/*
 * Holds the rules for choosing vibration effects: which look a button has, what a tap may change,
 * and what a change costs. The functions work on the app state passed to them and keep nothing
 * themselves, so components can ask again on every draw. A pick sets the candidate, applying
 * copies it to the hourly or timer choice and saves it, and closing resets the candidate. Numbers
 * are doubles and are compared with a tolerance throughout.
 */
#include "alerts/effects.h"

#include <functional>

#include "core/app.h"
#include "core/app_state.h"
#include "core/settings_store.h"
#include "rewards/gold.h"

namespace qv {


// Returns a pointer into the catalogue itself, or null when no entry is within the tolerance, so
// callers have to test it before use.
const Effect* find_effect(double number) {
  for (const Effect& e : kEffectCatalogue)
    if (near(number, e.number)) return &e;
  return nullptr;
}

void keep_catalogue_effects(AppState& st) {
  for (double* n : {&st.vibrate_ontime, &st.vibrate_time}) {
    const Effect* e = find_effect(*n);
    // Exactly the catalogue's number: the alerts truncate what they play, so 6.9999995
    // would buzz effect 6.
    *n = e ? e->number : 0;
  }
}

void register_alerts(App& app) {
  // The hook already installed is copied before being replaced, and runs first. The cleaning then
  // sees whatever that hook put into the state.
  std::function<void(App&)> before = app.after_startup_load;
  app.after_startup_load = [before](App& a) {
    if (before) before(a);
    keep_catalogue_effects(a.state);
  };
}

bool vibration_overlay_open(const AppState& st) { return near(st.change_vibrate, kOverlayOpen); }
bool sound_overlay_open(const AppState& st) { return near(st.change_beep, kOverlayOpen); }

int preview_look(const AppState& st, const Effect& e) {
  // The order of these tests matters: an open overlay overrides everything, and an effect in use
  // shows its side even when the balance no longer covers its threshold.
  if (vibration_overlay_open(st)) return look::kOverlay;
  const bool hourly = near(st.vibrate_ontime, e.number), timer = near(st.vibrate_time, e.number);
  if (hourly && timer) return look::kBoth;
  if (hourly) return look::kHourly;
  if (timer) return look::kTimer;
  return can_afford(st, e.threshold) ? look::kAvailable : look::kLocked;
}

int preview_effect(const AppState& st, const Effect& e) {
  return vibration_overlay_open(st) ? kSilentEffect : e.number;
}

int pick_look(const AppState& st, const Effect& e) {
  return can_afford(st, e.threshold) ? look::kAvailable : look::kLocked;
}

bool pick_effect(AppState& st, const Effect& e, bool enabled) {
  const bool affordable = can_afford(st, e.threshold);
  if (enabled && affordable) st.check_vibrate = e.number;
  // Each tap on a paid effect flips the notice request, whether or not the effect is affordable: a
  // tap at 0 ends the request, and the next one starts it again.
  if (e.paid()) st.need_rhfem_a = near(st.need_rhfem_a, 0) ? 1 : 0;
  return affordable && near(st.change_vibrate, 0);
}

namespace {

bool apply_to(AppState& st, SettingsStore& store, double& target, const char* field) {
  // Opened on the sound screen the overlay holds a sound candidate, and no sound choice can
  // change: nothing to buy, nothing to write.
  if (sound_overlay_open(st) && !vibration_overlay_open(st)) return true;
  // The target is a field inside the state being saved, so it has to hold the new number before
  // the save, and the old one is kept for undoing. With 5 gold, a side at 2 and candidate 4, a
  // successful save leaves 4 and 4 gold; a refused one leaves 2 and 5 gold.
  const double before = target;
  const bool buys = !near(target, st.check_vibrate) && can_afford(st, 1);
  if (buys) target = st.check_vibrate;
  const bool effect_saved = store.save(st, field);
  // Charged only for an effect the store kept: one it refused would be gone at the next
  // start, and the gold with it.
  if (buys && effect_saved) st.rhfem -= 1;
  if (buys && !effect_saved) target = before;
  const bool gold_saved = save_gold(st, store);
  return effect_saved && gold_saved;
}

}  // namespace

bool apply_to_hourly(AppState& st, SettingsStore& store) { return apply_to(st, store, st.vibrate_ontime, "vibrate_ontime"); }
bool apply_to_timer(AppState& st, SettingsStore& store) { return apply_to(st, store, st.vibrate_time, "vibrate_time"); }

void close_overlay_state(AppState& st) {
  // The sound candidate is cleared only if the sound overlay was open, while the vibration fields
  // are reset in either case.
  if (sound_overlay_open(st)) {
    st.change_beep = 0;
    st.check_beep = 0;
  }
  st.change_vibrate = 0;
  st.check_vibrate = 0;
}

int current_choice_look(const AppState& st, bool hourly) {
  if (near(st.vibrate_time, st.vibrate_ontime)) return look::kBoth;
  return hourly ? look::kHourly : look::kTimer;
}

int overlay_play_look(const AppState& st) { return vibration_overlay_open(st) ? look::kOverlay : look::kLocked; }

int candidate_check_look(const AppState& st, bool hourly_side) {
  if (!vibration_overlay_open(st)) return look::kLocked;
  const bool hourly = near(st.check_vibrate, st.vibrate_ontime), timer = near(st.check_vibrate, st.vibrate_time);
  // A candidate equal to both choices shows the shared look on either side. If it equals only one,
  // just that side's button is marked and the other keeps the plain overlay look.
  if (hourly && timer) return look::kBoth;
  if (hourly_side && hourly) return look::kHourly;
  if (!hourly_side && timer) return look::kTimer;
  return look::kOverlay;
}

}  // namespace qv
