/*
 * Holds the arithmetic and the purchase rule behind the colour screens, as functions on the state
 * record steered by one table row per target. A picker turns pointer positions into hue,
 * saturation and value, then into a colour that write_pending stores; apply_colour moves it to the
 * applied field, saves it and charges for it; publish_applied passes it to the fields the drawing
 * uses. Colours are kept as doubles in the state, so they go through colour_bits before being
 * unpacked.
 */
#include "appearance/colour_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/app_state.h"
#include "core/settings_store.h"
#include "rewards/gold.h"

namespace qv {

namespace {

using S = AppState;
using T = ColourTarget;

// Rows must stay in enum order, since colour_target indexes by the enum's value. The original_
// fields hold the pending colour and the test_ fields the applied one. The threshold is a gate,
// not the price: number needs 10 gold but costs 1.
const ColourTargetRow kColourTargets[kColourTargetCount] = {
    {T::Number, "number", &S::original_number_color, &S::test_number_color,
     {&S::original_red2, &S::original_green2, &S::original_blue2}, {&S::test_red2, &S::test_green2, &S::test_blue2},
     10, 4, "test_number_color"},
    {T::Flip, "flip", &S::original_flip_color, &S::test_flip_color,
     {&S::original_red, &S::original_green, &S::original_blue}, {&S::test_red, &S::test_green, &S::test_blue}, 5, 3,
     "test_flip_color"},
    {T::Background, "background", &S::original_bgc_color, &S::test_bgc_color, {}, {}, 1, 2, "test_bgc_color"},
};

// Converting a double outside 0..255 to uint8_t is undefined, so the clamp has to come before the
// casts.
double clamp_byte(double v) { return std::clamp(std::round(v), 0.0, 255.0); }

void split(AppState& st, double AppState::*const (&fields)[3], Rgba c) {
  // The background row has no channel fields; its first null pointer stands for all three.
  if (fields[0] == nullptr) return;
  st.*fields[0] = c.r;
  st.*fields[1] = c.g;
  st.*fields[2] = c.b;
}

}  // namespace

Rgba hsv_to_rgb(double h, double s, double v) {
  // The wrap makes hue 255 the same red as 0. Hue 85 gives 2.0, the start of sector 2, which is
  // pure green at full saturation.
  const double hue = std::fmod(std::max(h, 0.0), 255.0) / 255.0 * 6.0;  // sector 0..6
  const double sat = std::clamp(s, 0.0, 255.0) / 255.0;
  const double val = std::clamp(v, 0.0, 255.0);
  // Guards against rounding that would lift a hue just under a full turn to 6.
  const int sector = std::min(static_cast<int>(hue), 5);
  const double f = hue - sector;
  const double p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = val, g = t, b = p; break;
    case 1: r = q, g = val, b = p; break;
    case 2: r = p, g = val, b = t; break;
    case 3: r = p, g = q, b = val; break;
    case 4: r = t, g = p, b = val; break;
    default: r = val, g = p, b = q; break;
  }
  return {static_cast<uint8_t>(clamp_byte(r)), static_cast<uint8_t>(clamp_byte(g)),
          static_cast<uint8_t>(clamp_byte(b)), 255};
}

Hsv rgb_to_hsv(Rgba c) {
  const double r = c.r, g = c.g, b = c.b;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
  Hsv out;
  out.v = hi;
  out.s = hi > 0 ? std::round(d / hi * 255) : 0;
  if (d > 0) {
    double sector = 0;  // 0..6
    // Adding 6 keeps the hue positive when blue exceeds green.
    if (hi == r) sector = std::fmod((g - b) / d + 6, 6);
    else if (hi == g) sector = (b - r) / d + 2;
    else sector = (r - g) / d + 4;
    // The second wrap keeps 255 out of the result: (255, 0, 1) rounds to 255 and becomes 0.
    out.h = std::fmod(std::round(sector / 6 * 255), 255);
  }
  return out;
}

uint32_t colour_bits(double colour) {
  // Written as a negated comparison so that NaN, which fails every comparison, lands here too.
  if (!(colour >= 0)) return 0;
  return static_cast<uint32_t>(std::min(std::round(colour), 16777215.0));
}

const ColourTargetRow& colour_target(ColourTarget target) { return kColourTargets[static_cast<int>(target)]; }

int apply_frame(const AppState& st, ColourTarget target) {
  const ColourTargetRow& row = colour_target(target);
  // Looks at the balance alone: the ready frame shows even when the pending colour is already
  // applied.
  return can_afford(st, row.threshold) ? kApplyReadyFrame : row.locked_frame;
}

void write_pending(AppState& st, ColourTarget target, Rgba colour) {
  const ColourTargetRow& row = colour_target(target);
  st.*row.pending = colour_value(colour);
  split(st, row.pending_rgb, colour);
}

void publish_applied(AppState& st, ColourTarget target) {
  const ColourTargetRow& row = colour_target(target);
  if (target == ColourTarget::Background) st.color_a = st.*row.applied;
  else split(st, row.applied_rgb, colour_rgb(st.*row.applied));
}

ApplyResult apply_colour(AppState& st, SettingsStore& store, ColourTarget target) {
  const ColourTargetRow& row = colour_target(target);
  // Cleaned before comparing, so a damaged pending value is never copied into the applied field.
  const double pending = colour_bits(st.*row.pending);
  const bool wanted = !near(pending, st.*row.applied) && can_afford(st, row.threshold);
  ApplyResult result = ApplyResult::Unchanged;
  if (wanted) {
    const double before = st.*row.applied;
    // save is handed the state record, so the new colour must be in it first; a failed save puts
    // the old one back. With flip at its threshold of 5 gold, success leaves 4.
    st.*row.applied = pending;
    if (store.save(st, row.setting)) {
      st.rhfem = std::max(0.0, st.rhfem - kColourCost);
      result = ApplyResult::Applied;
    } else {
      st.*row.applied = before;
      std::fprintf(stderr, "quorvane: could not save the %s colour; it is not applied and costs nothing\n", row.name);
      result = ApplyResult::NotSaved;
    }
  } else {
    store.save(st, row.setting);
  }
  save_gold(st, store);
  return result;
}

// Halfway across, 180 of 360, gives 127.5 and rounds to hue 128.
double hue_at(double x, double square_left) { return std::round((x - square_left) / kPickerSize * kPickerScale); }
double saturation_at(double y) { return kPickerScale - std::round((y - kPickerTop) / kPickerSize * kPickerScale); }
// The bar reads from one unit above the square's top, so its very top gives 254, not 255.
double value_at(double y) { return kPickerScale - std::round((y - (kPickerTop - 1)) / kPickerSize * kPickerScale); }
// The way back from hue_at, exact only to about a pixel: hue 128 stands at 181, not 180.
double cursor_x(double square_left, double hue) { return square_left + std::round(kPickerSize * hue / kPickerScale); }
double cursor_y(double saturation) { return kPickerBottom - std::round(kPickerSize * saturation / kPickerScale); }
// Value 128 puts the edge at 357. Value 255 gives 175, above the bar's top, and the picker then
// draws no band.
double value_band_bottom(double value) { return kPickerBottom - std::round(value / kPickerScale * 365); }

}  // namespace qv
