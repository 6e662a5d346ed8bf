/*
 * Runs the sound screen's buttons on the state record. Looks are worked out at draw time from the
 * overlay flag and the two sound choices, while presses play a sound or open the change overlay. A
 * pick sets the candidate and the flag; from then on the preview plays the silent number and the
 * pick button is disabled at its next update. The overlay's buttons only fill in the hooks of
 * their shared base class.
 */
#include "alerts/sound_components.h"

#include <cmath>

#include "alerts/layout.h"
#include "art/alert_art.h"
#include "core/app.h"

namespace qv {

namespace D = alerts_depth;

namespace {

// Sound numbers are kept as doubles; rounding rather than cutting turns 2.9999 into 3, not 2.
int as_id(double v) { return static_cast<int>(std::lround(v)); }

void draw_frame(Canvas& canvas, const Component& c, int frame) {
  if (const ImageSet* set = c.image_set()) canvas.draw_image(set, frame, c.x, c.y);
}

}  // namespace

int sound_preview_look(const AppState& st) {
  // Order matters: the open overlay outranks the choices, and the test for both must precede the
  // single ones, or a shared sound would show as hourly only.
  if (sound_overlay_open(st)) return look::kOverlay;
  const bool hourly = near(st.beep_ontime, kPreviewSound), timer = near(st.beep_time, kPreviewSound);
  if (hourly && timer) return look::kBoth;
  if (hourly) return look::kHourly;
  if (timer) return look::kTimer;
  return look::kAvailable;
}

int sound_preview_played(const AppState& st) { return sound_overlay_open(st) ? kSilentEffect : kPreviewSound; }

int current_sound_look(const AppState& st, bool hourly) {
  // Compares the choices with each other, not with kPreviewSound, so any two equal numbers show as
  // both.
  if (near(st.beep_time, st.beep_ontime)) return look::kBoth;
  return hourly ? look::kHourly : look::kTimer;
}

SoundPreviewButton::SoundPreviewButton(App& app) : app_(app) {
  image = art::kPlay;
  depth = D::kButton;
  pointer_events = kPointerPress;
}

// Plays the number settled by the last draw, so the sound matches the look on view even if the
// state has changed since.
void SoundPreviewButton::on_press() { app_.svc.sound->play(played_); }

void SoundPreviewButton::on_draw(Canvas& canvas) {
  played_ = sound_preview_played(app_.state);
  draw_frame(canvas, *this, sound_preview_look(app_.state));
}

SoundPickButton::SoundPickButton(App& app) : app_(app) {
  image = art::kPick;
  depth = D::kButton;
  pointer_events = kPointerPress;
}

void SoundPickButton::on_update() { enabled_ = !sound_overlay_open(app_.state); }

void SoundPickButton::on_press() {
  AppState& st = app_.state;
  if (!enabled_) return;
  st.check_beep = kPreviewSound;
  // enabled_ dates from the last update, so the flag is tested as well: a second press before the
  // next update finds 3 here and does not open the overlay again.
  if (near(st.change_beep, 0)) {
    st.change_beep = kOverlayOpen;
    open_change_overlay(app_);
  }
}

void SoundPickButton::on_draw(Canvas& canvas) {
  // Skipped while the overlay is open, so the button keeps the look of its last draw before that.
  if (!sound_overlay_open(app_.state)) look_ = look::kAvailable;
  draw_frame(canvas, *this, look_);
}

CurrentSoundButton::CurrentSoundButton(App& app, AlertSide side) : app_(app), side_(side) {
  image = art::kPlay;
  depth = D::kButton;
  pointer_events = kPointerPress;
}

void CurrentSoundButton::on_press() {
  const AppState& st = app_.state;
  app_.svc.sound->play(as_id(side_ == AlertSide::Hourly ? st.beep_ontime : st.beep_time));
}

// The number goes where the text alignment left by the other components puts it (they all
// set it to centre).
void CurrentSoundButton::on_draw(Canvas& canvas) {
  const AppState& st = app_.state;
  draw_frame(canvas, *this, current_sound_look(st, side_ == AlertSide::Hourly));
  draw_number_badge(canvas, app_.rt.images(), x + 30, y + 30,
                    shown_number(side_ == AlertSide::Hourly ? st.beep_ontime : st.beep_time));
}

bool OverlaySoundButton::overlay_open() const { return sound_overlay_open(app_.state); }
void OverlaySoundButton::play() {
  const AppState& st = app_.state;
  app_.svc.sound->play(as_id(side_ == AlertSide::Hourly ? st.beep_ontime : st.beep_time));
}
int OverlaySoundButton::shown_look() const { return sound_overlay_open(app_.state) ? look::kOverlay : look::kBoth; }

bool SoundCheckButton::overlay_open() const { return sound_overlay_open(app_.state); }
// Plays the candidate, which is one value for both sides, so side_ is not consulted.
void SoundCheckButton::play() { app_.svc.sound->play(as_id(app_.state.check_beep)); }
int SoundCheckButton::shown_look() const { return look::kBoth; }

}  // namespace qv
