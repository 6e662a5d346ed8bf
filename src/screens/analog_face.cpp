/*
 * Draws an analog clock from the time read anew on each draw, so no hand position is kept between
 * frames. Both components share the hand drawing and key handling; AnalogFace adds a dial beneath
 * the hands and a shaded themed image above them.
 */
#include "screens/analog_face.h"

#include "art/image_ids.h"
#include "core/app.h"
#include "core/suspension.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"
#include "screens/controllers.h"

namespace qv {

namespace {

void answer_keys(App& app, Key key) {
  if (key == Key::Home) ltime_save(app);
  if (key == Key::Back) exit_question(app);
}

// Steps 3 to 6 of the face: the three hands, then the centre cap on top of them.
void draw_hands(App& app, Canvas& canvas, double x, double y) {
  const LocalTime now = app.svc.calendar->now();
  const HandAngles a = hand_angles(now.hour, now.minute, now.second);
  const ImageLibrary& lib = app.rt.images();
  const struct {
    ImageSetId id;
    double angle;
  } hands[] = {{art::kHourHand, a.hour}, {art::kMinuteHand, a.minute}, {art::kSecondHand, a.second}};
  for (const auto& h : hands) {
    if (const ImageSet* set = lib.get(h.id)) canvas.draw_image(set, 0, x, y, 1, 1, h.angle);
  }
  if (const ImageSet* cap = lib.get(art::kCentreCap); cap != nullptr && cap->frame_count() > 0) {
    // Frame 1, or frame 0 when the set has just one; the count check above prevents a modulo by
    // zero.
    canvas.draw_image(cap, 1 % cap->frame_count(), x, y);
  }
}

}  // namespace

// Clockwise turns are negative. 3:30:00 gives hour -(15 + 90) = -105, minute -180, second 0;
// seconds never move the minute hand.
HandAngles hand_angles(int hour, int minute, int second) {
  return {-(minute / 2.0 + hour * 30.0), -minute * 6.0, -second * 6.0};
}

void AnalogFace::on_create() {
  open_clock_screen(app_);
  image = art::kAnalogThemed;
  image_speed = 0.1;
  handles_.look_up(runtime().canvas());
  // A component created during the update phase is drawn before its first on_update, so the
  // shading must be set here too.
  shading_.update(ShadingFamily::Applied, app_.state);
}

void AnalogFace::on_update() { shading_.update(ShadingFamily::Applied, app_.state); }

void AnalogFace::on_draw(Canvas& canvas) {
  set_background_from(canvas, app_.state.color_a);
  if (const ImageSet* dial = runtime().images().get(art::kDial)) canvas.draw_image(dial, 0, x, y);
  draw_hands(app_, canvas, x, y);
  // Begun after the dial and hands, so the shading covers the themed image alone.
  handles_.begin(canvas, shading_);
  if (const ImageSet* themed = image_set()) canvas.draw_image(themed, current_frame(), x, y, xscale, yscale);
  ShadingHandles::end(canvas);
}

void AnalogFace::on_key_down(Key key) { answer_keys(app_, key); }

void AnalogHands::on_create() { open_clock_screen(app_); }

void AnalogHands::on_draw(Canvas& canvas) {
  set_background_from(canvas, app_.state.color_a);
  draw_hands(app_, canvas, x, y);
}

void AnalogHands::on_key_down(Key key) { answer_keys(app_, key); }

}  // namespace qv
