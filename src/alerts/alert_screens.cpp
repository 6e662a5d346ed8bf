/*
 * Fills four settings screens by creating components at coordinates taken from the layout
 * constants. The runtime holds what is created, and nothing is returned to the caller. The two
 * schedule screens share one template that takes the toggle type and a hint text. The vibration
 * and sound screens register the change overlay first, then lay out their cards and buttons, and
 * use two further templates for the overlay's play buttons and the strip of current choices, so
 * both screens place those parts identically.
 */
#include "alerts/alert_screens.h"

#include "alerts/effect_components.h"
#include "alerts/layout.h"
#include "alerts/schedule_components.h"
#include "alerts/sound_components.h"
#include "art/alert_art.h"
#include "core/app.h"

namespace qv {

namespace L = alerts_layout;
namespace D = alerts_depth;

namespace {

constexpr Rgba kInk{31, 35, 42, 255};
constexpr Rgba kMuted{104, 110, 122, 255};

void caption(Runtime& rt, double x, double y, const char* text, double size, Rgba colour) {
  rt.create<AlertCaption>(x, y, text, size, colour);
}

// Toggle has to be creatable from the app and an hour index, because those are the arguments
// passed after the position.
template <class Toggle>
void build_schedule(App& app, const char* hint) {
  Runtime& rt = app.rt;
  rt.create<ScheduleSwitch>(L::kSwitchX, L::kSwitchY, app);
  caption(rt, 640, L::kHintY, hint, 17, kMuted);
  for (int row = 0; row < 2; ++row) {
    rt.create<AlertCard>(L::kCardX, L::kRowCardY[row], art::kScheduleCard, 0, D::kCard);
    for (int col = 0; col < 12; ++col) {
      // Row 0 covers hours 0 to 11 and row 1 covers 12 to 23; row 1, column 3 gives 15, for
      // example.
      const int hour = row * 12 + col;
      const double x = L::kFirstHourX + col * L::kHourPitch;
      rt.create<HourLabel>(x, L::kRowCardY[row] + L::kRowLabelDy, hour);
      rt.create<Toggle>(x, L::kRowCardY[row] + L::kRowToggleDy, app, hour);
    }
  }
  rt.create<EndOfDayLabel>(L::kEndOfDayX, L::kEndOfDayLabelY);
  // The two rows stop at 23, so the last schedule entry gets a toggle of its own here, of the same
  // type as the others.
  rt.create<Toggle>(L::kEndOfDayToggleX, L::kEndOfDayLabelY, app, kHourEntries - 1);
  caption(rt, L::kEndOfDayTextX, L::kEndOfDayTextY, "24 comes after 23: it is kept, but no hour reaches it", 15,
          kMuted);
}

// The overlay's four play buttons, in its panels: each side's current choice ("now") and
// the candidate ("new").
template <class Now, class New>
void build_overlay_play_buttons(App& app) {
  Runtime& rt = app.rt;
  rt.create<Now>(L::kHourlyNowX, L::kPanelButtonsY, app, AlertSide::Hourly);
  rt.create<Now>(L::kTimerNowX, L::kPanelButtonsY, app, AlertSide::Timer);
  rt.create<New>(L::kHourlyNewX, L::kPanelButtonsY, app, AlertSide::Hourly);
  rt.create<New>(L::kTimerNewX, L::kPanelButtonsY, app, AlertSide::Timer);
}

template <class Current>
void build_choice_strip(App& app) {
  Runtime& rt = app.rt;
  rt.create<Current>(L::kCurrentHourlyX, L::kStripY, app, AlertSide::Hourly);
  caption(rt, L::kCurrentHourlyX + 100, L::kStripY - 12, "Hourly alert", 18, kInk);
  rt.create<Current>(L::kCurrentTimerX, L::kStripY, app, AlertSide::Timer);
  caption(rt, L::kCurrentTimerX + 76, L::kStripY - 12, "Timer", 18, kInk);
}

}  // namespace

void build_time_room(App& app) {
  build_schedule<ChimeHourToggle>(app, "The hours that chime when the alert is set to sound");
}

void build_time_vibrate_room(App& app) {
  build_schedule<VibrateHourToggle>(app, "The hours that vibrate when the alert is set to vibrate");
}

void build_vibrate_room(App& app) {
  Runtime& rt = app.rt;
  // This only registers the overlay's members. They are created when a pick button opens the
  // overlay, so entering the screen shows none of them.
  register_change_overlay(app);
  rt.create<CatalogueSheet>(0, 0, Rect{L::kSheetX, L::kSheetY, L::kSheetW, L::kSheetH});
  for (int i = 0; i < kEffectCount; ++i) {
    const Effect& e = kEffectCatalogue[static_cast<size_t>(i)];
    // The remainder picks the column and the whole-number quotient the row, so the entry whose
    // index equals the column count starts the second row. The card's two buttons are placed
    // relative to this same point and move with it.
    const double cx = L::kFirstCardX + (i % L::kCatalogueColumns) * L::kEffectPitchX;
    const double cy = L::kFirstCardY + (i / L::kCatalogueColumns) * L::kEffectPitchY;
    rt.create<EffectCard>(cx, cy, e);
    rt.create<EffectPreviewButton>(cx + L::kPreviewDx, cy + L::kButtonsDy, app, e);
    rt.create<EffectPickButton>(cx + L::kPickDx, cy + L::kButtonsDy, app, e);
  }
  // These buttons are created with the screen and are not members of the on-demand group, so
  // closing the overlay does not destroy them. They follow the overlay's state by changing depth
  // instead.
  build_overlay_play_buttons<OverlayEffectButton, CandidateCheckButton>(app);
  build_choice_strip<CurrentEffectButton>(app);
  rt.create<GoldBalanceChip>(L::kGoldChipX, L::kGoldChipY, app);
  rt.create<StopVibrationButton>(L::kStopX, L::kStripY, app);
  caption(rt, L::kStopX - 76, L::kStripY - 12, "Stop", 18, kInk);
}

void build_beep_room(App& app) {
  Runtime& rt = app.rt;
  register_change_overlay(app);
  rt.create<CatalogueSheet>(0, 0, Rect{L::kSheetX, L::kSheetY, L::kSheetW, L::kSheetH});
  rt.create<AlertCard>(L::kSoundCardX, L::kSoundCardY, art::kSoundCard, 0, D::kCard);
  rt.create<SoundPreviewButton>(L::kSoundPreviewX, L::kSoundButtonsY, app);
  rt.create<SoundPickButton>(L::kSoundPickX, L::kSoundButtonsY, app);
  caption(rt, 640, L::kSoundButtonsY + 46, "0 \xC2\xB7 Soft tone", 18, kInk);
  caption(rt, 640, L::kSoundCardY + art::kSoundCardHeight + 30,
          "The hourly chime and the timer alarm keep sounds of their own", 16, kMuted);
  build_overlay_play_buttons<OverlaySoundButton, SoundCheckButton>(app);
  build_choice_strip<CurrentSoundButton>(app);
}

}  // namespace qv
