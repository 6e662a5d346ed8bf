// Numbers of the image sets in the ImageLibrary. The digit sets keep the numbers the
// flip-digit tables use (0-9 tens, 10-19 ones, 20/21 the 12-hour badge, 22-28 weekdays,
// 36 the analog face's themed image); the rest of the art is numbered from 100 on.
#pragma once
#include "runtime/image.h"

namespace qv::art {

inline constexpr ImageSetId kTensDigit0 = 0;    // 0..9
inline constexpr ImageSetId kOnesDigit0 = 10;   // 10..19
inline constexpr ImageSetId kBadgePm = 20;      // 12-hour badge, entry 1
inline constexpr ImageSetId kBadgeAm = 21;      // entry 0
inline constexpr ImageSetId kWeekdayMonday = 22;  // 22..27 Monday..Saturday
inline constexpr ImageSetId kWeekdaySunday = 28;
// The hinge pins at the left and right ends of a card's split, drawn with the card through
// its shading.
inline constexpr ImageSetId kHingePinLeft = 29;
inline constexpr ImageSetId kHingePinRight = 30;
inline constexpr ImageSetId kAnalogThemed = 36;

// Mode-bar buttons: one set each, a frame per state value.
inline constexpr ImageSetId kButtonAlertMode = 100;
inline constexpr ImageSetId kButtonSeconds = 101;
inline constexpr ImageSetId kButtonDate = 102;
inline constexpr ImageSetId kButtonHourFormat = 103;
inline constexpr ImageSetId kButtonStopwatch = 104;
inline constexpr ImageSetId kButtonTimer = 105;
inline constexpr ImageSetId kButtonAnalog = 106;

// Analog face parts.
inline constexpr ImageSetId kDial = 120;
inline constexpr ImageSetId kHourHand = 121;
inline constexpr ImageSetId kMinuteHand = 122;
inline constexpr ImageSetId kSecondHand = 123;
inline constexpr ImageSetId kCentreCap = 124;

// Invisible hit areas (clock face tap area, stand-ins) use no image: -1.
inline constexpr ImageSetId kNoImage = -1;

// Later art (settings menu, stopwatch/timer controls, ...) takes numbers from 200 on.

}  // namespace qv::art
