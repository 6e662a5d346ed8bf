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

// Settings menu: the button (one frame), the panel and the shade, and the entries (frame 0
// at rest, 1 pressed).
inline constexpr ImageSetId kMenuButton = 200;
inline constexpr ImageSetId kMenuPanel = 201;
inline constexpr ImageSetId kMenuShade = 202;
inline constexpr ImageSetId kEntryChime = 203;
inline constexpr ImageSetId kEntryColour = 204;
inline constexpr ImageSetId kEntryVibration = 205;
inline constexpr ImageSetId kEntryBeep = 206;
// Gold items: frame 0 while the menu is closed (blank), 1 while it is open.
inline constexpr ImageSetId kGoldButton = 207;
inline constexpr ImageSetId kReviewLink = 208;
inline constexpr ImageSetId kCoin = 209;
inline constexpr ImageSetId kGoldInfo = 210;
inline constexpr ImageSetId kEditionAd = 211;
// The back control of the settings screens.
inline constexpr ImageSetId kBackButton = 212;
// The menu's balance figures in the menu's own face: frames 0-9 the digits, 10 a minus; each
// frame one tabular cell wide.
inline constexpr ImageSetId kBalanceDigits = 213;

// Colour screens: the hue/saturation square (360 x 360, full value), the picker's cursor,
// the three apply buttons (frame 1 ready; 2, 3 and 4 locked for want of 1, 5 and 10 gold;
// frame 0 as 1) and the page switch (frame = page).
inline constexpr ImageSetId kHueSquare = 320;
inline constexpr ImageSetId kPickerCursor = 321;
inline constexpr ImageSetId kApplyNumber = 322;
inline constexpr ImageSetId kApplyFlip = 323;
inline constexpr ImageSetId kApplyBackground = 324;
inline constexpr ImageSetId kColourPageSwitch = 325;

// Stopwatch, lap and lap-list controls: frames 0, 1, 2 where a control has an image number.
inline constexpr ImageSetId kStopStart = 330;
inline constexpr ImageSetId kStopReset = 331;
inline constexpr ImageSetId kStopPause = 332;
inline constexpr ImageSetId kLapRecord = 333;      // frame 1: the pop after a lap
inline constexpr ImageSetId kLapClear = 334;       // frame 1: while held
inline constexpr ImageSetId kLapListOpen = 335;
inline constexpr ImageSetId kLapScreenshot = 336;  // frame 1: while held
inline constexpr ImageSetId kLapSaving = 337;
inline constexpr ImageSetId kLapBar = 338;
// The pale chip the stopwatch screen's black lap count stands on, readable on any background.
inline constexpr ImageSetId kLapCountChip = 339;

// Timer controls and set-up: the row's pills (frames 0, 1, 2), a track per unit, the
// covered stretch of a track, the knob (frame 1: held) and the value tag (frame = value).
inline constexpr ImageSetId kTimerStart = 340;
inline constexpr ImageSetId kTimerReset = 341;
inline constexpr ImageSetId kTimerStop = 342;
inline constexpr ImageSetId kTimerHourTrack = 343;
inline constexpr ImageSetId kTimerMinuteTrack = 344;
inline constexpr ImageSetId kTimerSecondTrack = 345;
inline constexpr ImageSetId kTimerTrackFill = 346;
inline constexpr ImageSetId kTimerKnob = 347;
inline constexpr ImageSetId kTimerValue = 348;

// The house banner shown in place of a banner advert (one frame, 320 x 50).
inline constexpr ImageSetId kHouseBanner = 250;

// Later art takes numbers from 251 to 319 and from 350 on; the alert settings art is
// numbered 400-439 (art/alert_art.h).

}  // namespace qv::art
