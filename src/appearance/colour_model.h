// The colour themes as plain functions on the state record: the HSV arithmetic of the
// pickers, colour integers and their channels, and the paid copy of a pending colour into
// the applied one. The components of this folder only call these.
#pragma once
#include <cstdint>

#include "runtime/geometry.h"

namespace qv {

struct AppState;
class SettingsStore;

// Hue, saturation and value, each 0..255 (hue 255 is a full turn of the colour circle).
struct Hsv {
  double h = 0, s = 0, v = 0;
};

// The standard conversion with all three on the 0..255 scale; channels rounded to whole numbers.
Rgba hsv_to_rgb(double h, double s, double v);
// Its inverse, rounded to whole numbers; grey has hue 0, black saturation 0.
Hsv rgb_to_hsv(Rgba c);

// A stored colour made safe to unpack: NaN, negative and fractional values give their
// nearest colour in 0..16777215 (NaN gives black).
uint32_t colour_bits(double colour);
inline Rgba colour_rgb(double colour) { return rgba_from_bgr24(colour_bits(colour)); }
inline double colour_value(Rgba c) { return static_cast<double>(bgr24_from_rgba(c)); }

// The three themed colours. Each is a row of kColourTargets: its fields, its apply
// button's gate and the setting it is saved in.
enum class ColourTarget { Number, Flip, Background };
inline constexpr int kColourTargetCount = 3;

struct ColourTargetRow {
  ColourTarget target;
  const char* name;  // role of its picker and apply button
  double AppState::*pending;
  double AppState::*applied;
  // Where the pending and the applied colour are split into channels; null for the
  // background, which is used whole (the applied one through color_a).
  double AppState::*pending_rgb[3];
  double AppState::*applied_rgb[3];
  double threshold;   // balance an apply needs
  int locked_frame;   // apply button frame below the threshold
  const char* setting;  // stored setting of the applied colour
};

const ColourTargetRow& colour_target(ColourTarget target);

inline constexpr double kColourCost = 1;
inline constexpr int kApplyReadyFrame = 1;

// The apply button's frame for the balance as it stands.
int apply_frame(const AppState& st, ColourTarget target);

// A picker's draw: the current colour becomes the pending colour (and its channels).
void write_pending(AppState& st, ColourTarget target, Rgba colour);

// An apply button's draw: the applied colour reaches what uses it (channels or color_a).
void publish_applied(AppState& st, ColourTarget target);

enum class ApplyResult {
  Applied,    // the pending colour is the applied one now, 1 gold spent
  Unchanged,  // pending equals applied, or too little gold: nothing changed
  NotSaved,   // the colour could not be written: nothing changed, no gold spent
};

// A press on an apply button. When the pending colour differs from the applied one and the
// balance reaches the threshold, the pending colour is applied for 1 gold. Both files are
// written on every press. The colour is written before the balance, so no moment exists at
// which the disk shows gold spent on a colour it does not hold; a colour that cannot be
// written is not applied and costs nothing.
ApplyResult apply_colour(AppState& st, SettingsStore& store, ColourTarget target);

// --- picker geometry, screen coordinates ---

// The hue/saturation square and the value bar are 360 high, from y 180 to 540.
inline constexpr double kPickerTop = 180, kPickerBottom = 540, kPickerSize = 360;
inline constexpr double kBarWidth = 40;
inline constexpr double kPickerScale = 255;

// Strictly between the edges: a touch on an edge picks nothing.
inline bool strictly_inside(double x, double y, double left, double top, double right, double bottom) {
  return x > left && x < right && y > top && y < bottom;
}

double hue_at(double x, double square_left);
double saturation_at(double y);
double value_at(double y);
// Where the cursor stands for a hue and saturation.
double cursor_x(double square_left, double hue);
double cursor_y(double saturation);
// Bottom of the value bar's dark band: the white part below it grows with the value.
double value_band_bottom(double value);

}  // namespace qv
