// Placing flip digits on a screen by the top-left corner of their cards, whatever origin the
// art gives them. The screen builders of every subsystem lay out their digits with these.
#pragma once
#include "display/flip_digit.h"

namespace qv {

class App;

void place_digit(App& app, DigitMember member, double left, double top);
// Tens and ones abut, so the pair reads as one card.
void place_pair(App& app, DigitMember tens, DigitMember ones, double left, double top);
// Three pairs (hours, minutes, seconds) in the three columns of layout::kTripleColumn.
void place_triple(App& app, DigitMember h10, DigitMember h1, DigitMember m10, DigitMember m1, DigitMember s10,
                  DigitMember s1, double top);
// The 12-hour badge.
void place_badge(App& app, double left, double top);

}  // namespace qv
