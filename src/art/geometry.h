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

}  // namespace qv::art
