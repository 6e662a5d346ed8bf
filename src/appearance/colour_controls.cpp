/*
 * Draws and drives the parts of the colour screens that surround the pickers. A press on an apply
 * button runs apply_colour on the shared state, and the button's next draw publishes the applied
 * colour, which the background fill reads from color_a. The button frames and the gold chip follow
 * the balance in that same state, so a purchase shows without any message between components.
 */
#include "appearance/colour_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "art/alert_art.h"
#include "art/image_ids.h"
#include "core/app.h"
#include "core/screen_ids.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"

namespace qv {

namespace {

ImageSetId apply_image(ColourTarget target) {
  switch (target) {
    case ColourTarget::Number: return art::kApplyNumber;
    case ColourTarget::Flip: return art::kApplyFlip;
    case ColourTarget::Background: return art::kApplyBackground;
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
  // when a new target lacks its case.
  return art::kNoImage;
}

}  // namespace

Rgba text_colour_on(uint32_t bg) {
  const Rgba c = rgba_from_bgr24(bg);
  // Green weighs most and blue least, as the eye sees them: pure green gives about 182 and gets
  // dark ink, pure red about 54 and gets the light one.
  const double luma = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
  return luma > 140 ? Rgba{31, 35, 42, 255} : Rgba{242, 244, 247, 255};
}

ColourApplyButton::ColourApplyButton(App& app, ColourTarget target) : app_(app), target_(target) {
  image = apply_image(target);
  pointer_events = kPointerPress;
}

void ColourApplyButton::on_create() { image_index = apply_frame(app_.state, target_); }

// Worked out again on every update, because a purchase through another button can take the shared
// balance below this one's threshold.
void ColourApplyButton::on_update() { image_index = apply_frame(app_.state, target_); }

void ColourApplyButton::on_press() { apply_colour(app_.state, app_.settings, target_); }

void ColourApplyButton::on_draw(Canvas& canvas) {
  if (const ImageSet* set = image_set()) canvas.draw_image(set, current_frame(), x, y);
  // Stands outside the image check, so the colour is passed on even when the button has no
  // picture.
  publish_applied(app_.state, target_);
}

ColourPageSwitch::ColourPageSwitch(App& app) : app_(app) {
  image = art::kColourPageSwitch;
  pointer_events = kPointerPress;
}

void ColourPageSwitch::on_press() {
  AppState& st = app_.state;
  st.color_switch_num += 1;
  // Two pages wrap around: 0 becomes 1 and opens the flip page, 1 becomes 2, falls back to 0 and
  // opens the first.
  if (st.color_switch_num > 1 + kEpsilon) st.color_switch_num = 0;
  if (near(st.color_switch_num, 0)) app_.rt.goto_screen(screen::kColorRoom);
  else if (near(st.color_switch_num, 1)) app_.rt.goto_screen(screen::kFlipColorRoom);
}

void ColourPageSwitch::on_draw(Canvas& canvas) {
  const ImageSet* set = image_set();
  if (set == nullptr || set->frame_count() == 0) return;
  // A hand-set page number outside the two pages shows the first.
  const double page = app_.state.color_switch_num;
  const int frame = page > 0.5 && page < 1.5 ? 1 : 0;
  // A set with a single frame shows that frame on both pages; the empty set was turned away above.
  canvas.draw_image(set, std::min(frame, set->frame_count() - 1), x, y);
}

void BackgroundFill::on_create() { runtime().canvas().set_background(colour_bits(app_.state.color_a)); }

// color_a is published by the background apply button's draw, so a fill drawn before that button
// shows a new colour one frame later.
void BackgroundFill::on_draw(Canvas& canvas) { canvas.set_background(colour_bits(app_.state.color_a)); }

// The vibration screen's chip: a white pill with its coin, readable on any background.
void ColourGoldBalance::on_draw(Canvas& canvas) {
  // The epsilon lets a balance a hair under 3 read as 3 rather than 2, and a negative balance
  // shows as 0.
  const double gold = std::max(0.0, std::floor(app_.state.rhfem + kEpsilon));
  if (const ImageSet* chip = runtime().images().get(art::kGoldChip)) canvas.draw_image(chip, 0, x, y);
  char text[48];
  std::snprintf(text, sizeof text, "%.0f gold", gold);
  const double old_size = canvas.font_size();
  canvas.set_font_size(19);
  canvas.set_text_color({31, 35, 42, 255});
  canvas.set_text_align(TextAlign::Center);
  canvas.draw_text(x + 14, y - 12, text);
  // Only the font size is put back; the text colour and alignment stay as set here for whatever
  // draws next.
  canvas.set_font_size(old_size);
}

void ColourHint::on_draw(Canvas& canvas) {
  const double old_size = canvas.font_size();
  canvas.set_font_size(22);
  // Taken from the canvas background at each draw, so the hint stays readable when the applied
  // colour changes.
  Rgba c = text_colour_on(canvas.background());
  c.a = 200;
  canvas.set_text_color(c);
  canvas.set_text_align(TextAlign::Center);
  canvas.draw_text(x, y, text_, 340);
  canvas.set_font_size(old_size);
}

}  // namespace qv
