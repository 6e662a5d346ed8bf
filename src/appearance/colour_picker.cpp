/*
 * Lets the user choose a pending colour by holding the pointer on a hue and saturation square or
 * on a value bar. The picker starts from the pending colour in the state, keeps its own hue,
 * saturation and value while it lives, and writes the resulting colour back at creation and in
 * every draw. An apply button for the same target then finds it there.
 */
#include "appearance/colour_picker.h"

#include "art/image_ids.h"
#include "core/app.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"

namespace qv {

namespace {

using T = ColourTarget;

// In ColourTarget order. The card and background pickers share the left of the screen,
// so they never stand on the same page.
const PickerRow kPickers[kColourTargetCount] = {
    {T::Number, 920, 860, std::nullopt},
    {T::Flip, 0, 380, std::nullopt},
    {T::Background, 0, 380, Rect{440, 160, 400, 400}},
};

}  // namespace

// Indexes by the enum's value, so the table must keep the enum's order and hold a row for each
// target.
const PickerRow& picker_row(ColourTarget target) { return kPickers[static_cast<int>(target)]; }

ColourPicker::ColourPicker(App& app, ColourTarget target) : app_(app), row_(&picker_row(target)) {
  image = art::kHueSquare;
}

void ColourPicker::on_create() {
  colour_ = colour_rgb(app_.state.*colour_target(row_->target).pending);
  // From here on hsv_ leads and colour_ is derived from it. Deriving it back from the colour would
  // lose the hue at value 0, since black converts to hue 0 and saturation 0.
  hsv_ = rgb_to_hsv(colour_);
  cursor_x_ = qv::cursor_x(row_->square_left, hsv_.h);
  cursor_y_ = qv::cursor_y(hsv_.s);
  // Written now as well as in every draw, so digits created after the picker show the
  // colour under choice from their first frame.
  write_pending(app_.state, row_->target, colour_);
}

void ColourPicker::on_update() {
  const Runtime& rt = runtime();
  // Reads the held state rather than a press event, so dragging keeps picking.
  if (!rt.pointer_held()) return;
  const double px = rt.pointer_x(), py = rt.pointer_y();
  const double left = row_->square_left;
  if (strictly_inside(px, py, left, kPickerTop, left + kPickerSize, kPickerBottom)) {
    hsv_.h = hue_at(px, left);
    hsv_.s = saturation_at(py);
    colour_ = hsv_to_rgb(hsv_.h, hsv_.s, hsv_.v);
    // The cursor takes the exact pointer position; one worked out from the rounded hue could jump
    // by a pixel.
    cursor_x_ = px;
    cursor_y_ = py;
  }
  const double bar = row_->bar_left;
  if (strictly_inside(px, py, bar, kPickerTop, bar + kBarWidth, kPickerBottom)) {
    hsv_.v = value_at(py);
    colour_ = hsv_to_rgb(hsv_.h, hsv_.s, hsv_.v);
  }
}

void ColourPicker::on_draw(Canvas& canvas) {
  const double left = row_->square_left, bar = row_->bar_left;
  // White goes over the whole bar first; the grey band then covers it from the top down to the
  // value's edge.
  canvas.fill_rect({bar, kPickerTop, kBarWidth, kPickerSize}, {255, 255, 255, 255});
  if (row_->swatch) canvas.fill_rect(*row_->swatch, colour_);
  const double band_top = kPickerTop - 1, band_bottom = value_band_bottom(hsv_.v);
  // High values put the edge at or above the band's top: 252 gives 179, so nothing is drawn, while
  // 251 gives 181 and a band 2 high.
  if (band_bottom > band_top) canvas.fill_rect({bar, band_top, kBarWidth, band_bottom - band_top}, kPickerGrey);
  const ImageLibrary& lib = runtime().images();
  if (const ImageSet* square = lib.get(art::kHueSquare)) canvas.draw_image(square, 0, left, kPickerTop);
  canvas.outline_rect({left, kPickerTop, kPickerSize, kPickerSize}, kPickerGrey);
  if (row_->swatch) canvas.outline_rect(*row_->swatch, kPickerGrey);
  if (const ImageSet* cursor = lib.get(art::kPickerCursor)) canvas.draw_image(cursor, 0, cursor_x_, cursor_y_);
  // Repeated every frame, so a pending colour set elsewhere is overwritten while this picker is on
  // screen.
  write_pending(app_.state, row_->target, colour_);
}

}  // namespace qv
