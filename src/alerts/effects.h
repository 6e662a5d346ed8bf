// The vibration effect catalogue and its rules: which effects may be picked with the gold
// at hand, how each catalogue button looks, and what applying the picked effect to the
// hourly alert or the timer costs and writes. Plain functions on AppState and the settings
// store; the components of the vibration screen only call them.
#pragma once
#include <array>

namespace qv {

struct AppState;
class SettingsStore;

struct Effect {
  int number;
  double threshold;  // balance needed to pick it
  const char* name;  // what the screen calls it
  bool paid() const { return threshold > 0; }
};

inline constexpr double kPaidEffectThreshold = 10;
inline constexpr int kEffectCount = 24;
// In screen order: the six free effects, then the eighteen paid ones.
inline constexpr std::array<Effect, kEffectCount> kEffectCatalogue = {{
    {0, 0, "One buzz"},        {1, 0, "Double tap"},    {2, 0, "Triple tap"},   {33, 0, "Long hum"},
    {112, 0, "Heartbeat"},     {999, 0, "S O S"},       {4, 10, "Rapid four"},  {5, 10, "Knock knock"},
    {6, 10, "Swelling"},       {7, 10, "Fading"},       {8, 10, "Slow ticks"},  {9, 10, "Two long"},
    {10, 10, "Flutter"},       {11, 10, "March"},       {12, 10, "Alarm bell"}, {13, 10, "Quick, slow"},
    {14, 10, "Long + flick"},  {15, 10, "Raindrops"},   {16, 10, "Two triplets"}, {17, 10, "One second"},
    {18, 10, "Short long"},    {19, 10, "Ramp"},        {20, 10, "Slow pair"},  {21, 10, "Bookends"},
}};
// The catalogue entry of `number`, or nullptr when it is not in the catalogue.
const Effect* find_effect(double number);

// After the start-up load: an effect number outside the catalogue (a hand-edited or damaged
// file) becomes 0, the number a missing file gives, so that the alerts never fall silent
// over a number no player knows; one within the tolerance of a catalogue number becomes
// that number. The file itself is left as it is until the next apply.
void keep_catalogue_effects(AppState& st);
// Makes the start-up load run keep_catalogue_effects after what it already runs (register
// it after the layers it follows, once per registration of theirs).
class App;
void register_alerts(App& app);

// A number no player knows: previews play it while the change overlay is open.
inline constexpr int kSilentEffect = 486;
// `change_vibrate` / `change_beep` while the overlay is open.
inline constexpr double kOverlayOpen = 3;

// Frames of the play image (both sizes) and of the pick image.
namespace look {
inline constexpr int kLocked = 0;  // inactive, or a paid effect the balance does not reach
inline constexpr int kAvailable = 1;
inline constexpr int kHourly = 2;  // the hourly alert's effect
inline constexpr int kOverlay = 3;
inline constexpr int kTimer = 4;   // the timer's effect
inline constexpr int kBoth = 5;
}  // namespace look

bool vibration_overlay_open(const AppState& st);
bool sound_overlay_open(const AppState& st);

// The preview button of `e`: its look and the effect a tap plays now.
int preview_look(const AppState& st, const Effect& e);
int preview_effect(const AppState& st, const Effect& e);
// The pick button's look while the overlay is closed (it keeps its look while open).
int pick_look(const AppState& st, const Effect& e);

// A tap on the pick button of `e`: makes it the candidate when the button is enabled and
// the balance reaches its threshold; a paid entry flips the gold-needed notice flag in any
// case. True when the overlay is to open (the balance reaches the threshold and the overlay
// is closed); the caller then opens it.
bool pick_effect(AppState& st, const Effect& e, bool enabled);

// The overlay's apply buttons. When the candidate differs from the target's effect and
// there is gold, the target takes the candidate for 1 gold. Either way the effect's file
// is written first and the balance after it, so a process killed in between has applied
// the change without charging for it, never charged without applying. An effect file the
// store refuses leaves the target as it was and costs nothing. Returns whether both writes
// succeeded. With the overlay opened on the sound screen (a sound candidate, which no
// sound choice can take) they do nothing.
bool apply_to_hourly(AppState& st, SettingsStore& store);
bool apply_to_timer(AppState& st, SettingsStore& store);

// The close button's state change: the vibration overlay and its candidate are cleared,
// and so are the sound ones when the overlay was opened on the sound screen.
void close_overlay_state(AppState& st);

// The current-choice buttons: hourly (true) or timer member.
int current_choice_look(const AppState& st, bool hourly);
// The overlay's play buttons (the current effect of each side) and check buttons (the
// candidate against each side).
int overlay_play_look(const AppState& st);
int candidate_check_look(const AppState& st, bool hourly_side);

}  // namespace qv
