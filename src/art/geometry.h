// Geometry of the generated art, in logical units at scale 1: what screen layouts place by.
#pragma once

namespace qv::art {

// Flip cards. A tens card and a ones card side by side (ones at x + kDigitCardWidth) form
// one two-digit card; a weekday card has the width of such a pair. Origin: top-left.
inline constexpr double kDigitCardWidth = 230;
inline constexpr double kDigitCardHeight = 340;
inline constexpr double kDigitPairWidth = 2 * kDigitCardWidth;
inline constexpr double kWeekdayCardWidth = kDigitPairWidth;
inline constexpr double kWeekdayCardHeight = kDigitCardHeight;
inline constexpr double kCardCornerRadius = 22;
// The split between the two flaps: a transparent gap centred on kSplitLineY.
inline constexpr double kSplitLineY = kDigitCardHeight / 2;
inline constexpr double kSplitGap = 4;
// Hinge pins at the outer ends of the split.
inline constexpr double kHingeWidth = 7;
inline constexpr double kHingeHeight = 22;
// Height of a digit glyph's ink (three quarters of the card) and of a weekday name's.
inline constexpr double kDigitGlyphHeight = 255;
inline constexpr double kWeekdayGlyphHeight = 200;

// Key colours of every shaded image: ink for the glyph, white for the card.
inline constexpr int kInkR = 31, kInkG = 35, kInkB = 42;

// 12-hour badge, drawn at scale 0.16. Origin: top-left.
inline constexpr double kBadgeWidth = 400;
inline constexpr double kBadgeHeight = 200;

// Mode-bar buttons: square frames, origin at the centre.
inline constexpr double kModeButtonSize = 84;
inline constexpr double kModeButtonRadius = 40;  // the visible disc

// Stopwatch control row: pills, origin at the centre.
inline constexpr double kRowControlWidth = 300, kRowControlHeight = 84;
// Timer set-up. A track's panel is kTrackPad wider than its travel at each end, its origin
// the start of the travel on the rail (kTrackRailY below the panel's top). The covered
// stretch is drawn from its top-left, kTrackFillCap left of and above the rail's start.
// Knob and value tag: the knob's origin at its centre, the tag's at the tip of its point.
inline constexpr double kTrackPad = 24, kTrackHeight = 76, kTrackRailY = 44;
inline constexpr double kTrackFillLength = 354, kTrackFillCap = 4;
inline constexpr double kTimerKnobSize = 64;
inline constexpr double kTimerBubbleWidth = 48, kTimerBubbleHeight = 38;

// Round stopwatch and lap-list controls, origin at the centre: the lap button is the
// biggest target on its screen; the others match the mode-bar buttons.
inline constexpr double kLapButtonSize = 112;
inline constexpr double kSmallControlSize = 84;
// The lap count's chip: a pill, origin at the centre.
inline constexpr double kLapChipWidth = 132, kLapChipHeight = 46;
// The saving indicator: a pill, origin at the centre.
inline constexpr double kSavingWidth = 260, kSavingHeight = 64;

// Analog face: dial and themed ring share a square frame with the origin at the centre.
// The ring carries the numerals in a band of their own, between a firm edge against the dial
// and a hairline near the rim.
inline constexpr double kDialSize = 520;
inline constexpr double kDialCentre = kDialSize / 2;
inline constexpr double kBezelInnerRadius = 204;  // the themed ring is transparent inside
inline constexpr double kBezelOuterRadius = 259;
inline constexpr double kNumeralHeight = 22;
// The dial's face and the hands are drawn from a design whose dial edge lies at radius 232,
// at this scale.
inline constexpr double kAnalogScale = kBezelInnerRadius / 232.0;

// Hands point to twelve o'clock; the origin is the pivot.
inline constexpr double kHourHandWidth = 24 * kAnalogScale, kHourHandHeight = 190 * kAnalogScale,
                        kHourHandPivotY = 160 * kAnalogScale;
inline constexpr double kMinuteHandWidth = 16 * kAnalogScale, kMinuteHandHeight = 260 * kAnalogScale,
                        kMinuteHandPivotY = 230 * kAnalogScale;
inline constexpr double kSecondHandWidth = 6 * kAnalogScale, kSecondHandHeight = 280 * kAnalogScale,
                        kSecondHandPivotY = 230 * kAnalogScale;
inline constexpr double kCentreCapSize = 36;

// Settings menu. The menu button is placed at the screen origin; its origin puts the disc
// at (1040, 620), at the right end of the mode bar's row.
inline constexpr double kMenuButtonOriginX = -998, kMenuButtonOriginY = -578;
// Panel and shade: the two halves of the screen. Entries are rows across the panel.
inline constexpr double kMenuPanelWidth = 640, kMenuPanelHeight = 720;
inline constexpr double kMenuEntryHeight = 80;
// The gold card at the panel's top; the coin, drawn at (320, 180), sits in its wallet.
inline constexpr double kGoldCardHeight = 270;
inline constexpr double kCoinSize = 52, kCoinOriginX = 6, kCoinOriginY = -18;
// The balance figures: cells 48 high whose top stands on the text's top (y 200), with the
// ink centred on the wallet's middle row (y 224).
inline constexpr double kBalanceDigitsHeight = 48, kBalanceDigitsCap = 30, kBalanceDigitsBaseline = 39;
inline constexpr double kGoldButtonWidth = 256, kGoldButtonHeight = 64;  // origin: centre
inline constexpr double kReviewWidth = 176, kReviewHeight = 50;          // origin: top-left
// The other edition's advert, drawn at (640, 360): centred on the shaded half.
inline constexpr double kEditionAdWidth = 400, kEditionAdHeight = 220;
inline constexpr double kEditionAdOriginX = -120, kEditionAdOriginY = 110;

// Colour screens: the hue/saturation square, the cursor (origin at its centre), the apply
// buttons and the page switch (origin at their centres).
inline constexpr double kHueSquareSize = 360;
inline constexpr double kPickerCursorSize = 28;
inline constexpr double kApplyButtonWidth = 320, kApplyButtonHeight = 64;
inline constexpr double kPageSwitchWidth = 400, kPageSwitchHeight = 44;

}  // namespace qv::art
