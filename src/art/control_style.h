// The look the on-screen controls share with the mode-bar buttons: translucent dark fills
// with a faint rim, pale icons, amber for what is lit; and the pill of a control row (the
// stopwatch's and the timer's).
#pragma once

#include "art/icon.h"

namespace qv::art::control {

inline constexpr Paint kDisc = rgb(20, 22, 28, 0.75f);
inline constexpr Paint kRim = rgb(255, 255, 255, 0.16f);
inline constexpr Paint kIcon = kIconPaint;
inline constexpr Paint kAmber = rgb(255, 178, 56);
inline constexpr double kStroke = kIconStroke;

// The pill on a w x h frame, with the amber ring of a lit control.
inline void paint_pill(Icon& ic, double w, double h, bool lit) {
  const double r = h / 2 - 2;
  ic.round_rect(2, 2, w - 2, h - 2, r, kDisc);
  ic.round_rect_outline(2.75, 2.75, w - 2.75, h - 2.75, r - 0.75, kRim, 0.75);
  if (lit) ic.round_rect_outline(4.75, 4.75, w - 4.75, h - 4.75, r - 2.75, kAmber, 1.6);
}

}  // namespace qv::art::control
