/*
 * Draws the schedule screens' parts and turns presses into state changes. The toggles and the
 * switch read the state record at each draw and keep no copy of it, so a changed value shows on
 * the next draw. A toggle's press goes through the schedule rules, which also write the entry's
 * file; the switch itself only steps its number and changes screen.
 */
#include "alerts/schedule_components.h"

#include "art/alert_art.h"
#include "core/app.h"
#include "core/screen_ids.h"

namespace qv {

void draw_centred_text(Canvas& canvas, double x, double y, const std::string& text, double size, Rgba colour) {
  // Only the size is put back: the colour and the centred alignment stay set for whatever draws
  // next.
  const double old_size = canvas.font_size();
  canvas.set_text_color(colour);
  canvas.set_text_align(TextAlign::Center);
  canvas.set_font_size(size);
  canvas.draw_text(x, y, text);
  canvas.set_font_size(old_size);
}

HourToggle::HourToggle(App& app, Schedule schedule, int index) : app_(app), schedule_(schedule), index_(index) {
  image = art::kHourCheck;
  pointer_events = kPointerPress;
}

void HourToggle::on_press() { toggle_hour(app_.state, app_.settings, schedule_, index_); }

void HourToggle::on_draw(Canvas& canvas) {
  canvas.draw_image(image_set(), hour_check_frame(hour_entry(app_.state, schedule_, index_)), x, y);
}

HourLabel::HourLabel(int hour) : hour_(hour) { image = art::kHourLabel; }

void HourLabel::on_draw(Canvas& canvas) {
  // The remainder keeps the frame inside the set: with 24 frames, hour 23 draws frame 23.
  if (const ImageSet* set = image_set()) canvas.draw_image(set, hour_ % set->frame_count(), x, y);
}

EndOfDayLabel::EndOfDayLabel() { image = art::kHourLabel24; }

ScheduleSwitch::ScheduleSwitch(App& app) : app_(app) {
  image = art::kScheduleSwitch;
  pointer_events = kPointerPress;
}

void ScheduleSwitch::on_press() {
  double& n = app_.state.switch_num;
  // Stepped before the jump because the new value picks the screen: 0 becomes 1 and leads to
  // kTimeVibrateRoom, 1 wraps to 0 and leads to kTimeRoom.
  n += 1;
  if (n > 1 + kEpsilon) n = 0;
  app_.rt.goto_screen(near(n, 0) ? screen::kTimeRoom : screen::kTimeVibrateRoom);
}

void ScheduleSwitch::on_draw(Canvas& canvas) {
  canvas.draw_image(image_set(), near(app_.state.switch_num, 1) ? 1 : 0, x, y);
}

AlertCard::AlertCard(ImageSetId set, int frame, double card_depth) {
  image = set;
  image_index = frame;
  depth = card_depth;
}

AlertCaption::AlertCaption(std::string text, double size, Rgba colour)
    : text_(std::move(text)), size_(size), colour_(colour) {}

void AlertCaption::on_draw(Canvas& canvas) { draw_centred_text(canvas, x, y, text_, size_, colour_); }

}  // namespace qv
