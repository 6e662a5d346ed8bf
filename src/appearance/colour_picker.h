// The colour picker: a hue/saturation square, a value bar and, for the background, a swatch.
// While the pointer is held it follows it; every draw writes its colour into the pending
// colour it edits, so whatever shows the pending colours follows the finger live.
#pragma once
#include <optional>
#include <string>

#include "appearance/colour_model.h"
#include "runtime/component.h"

namespace qv {

class App;

struct PickerRow {
  ColourTarget target;
  double square_left;
  double bar_left;
  std::optional<Rect> swatch;
};

const PickerRow& picker_row(ColourTarget target);

// Dark grey of the bar's empty part and of the outlines.
inline constexpr Rgba kPickerGrey{33, 33, 33, 255};

class ColourPicker : public Component {
 public:
  ColourPicker(App& app, ColourTarget target);
  void on_create() override;
  void on_update() override;
  void on_draw(Canvas& canvas) override;
  const char* type_name() const override { return "ColourPicker"; }
  std::string role() const override { return colour_target(row_->target).name; }

  Rgba colour() const { return colour_; }
  Hsv hsv() const { return hsv_; }
  double cursor_x() const { return cursor_x_; }
  double cursor_y() const { return cursor_y_; }

 private:
  App& app_;
  const PickerRow* row_;
  Rgba colour_{};
  Hsv hsv_{};
  double cursor_x_ = 0, cursor_y_ = 0;
};

}  // namespace qv
