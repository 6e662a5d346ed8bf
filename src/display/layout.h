// Where things stand on the 1280 x 720 clock screens. The bottom row belongs to the control
// bar (buttons 84 high around y 620, up to 93 while popping in) and below it the banner
// (320 x 50, bottom centre, y 670-720); every digit stays above y 570.
#pragma once

namespace qv::layout {

// Card sizes of the digit art at scale 1 (origin top-left).
inline constexpr double kCardWidth = 230, kCardHeight = 340;
inline constexpr double kWeekdayWidth = 460;
inline constexpr double kBadgeWidth = 400 * 0.16, kBadgeHeight = 200 * 0.16;

// The MasterClock of every clock-type screen; the mode buttons stand at +291..+891 on its
// row, so they are centred on the display (x 340..940).
inline constexpr double kClockX = 49, kClockY = 620;
// The clock face: digits stay above this line, clear of the bar and the banner.
inline constexpr double kFaceBottom = 570;

// main_room: hours and minutes at scale 1, two pairs of 460 with an 80 gap, 1000 wide.
inline constexpr double kMainLeft = 140, kMainTop = 115, kMainGap = 80;
inline constexpr double kMainBadgeLeft = kMainLeft + 2 * kCardWidth + (kMainGap - kBadgeWidth) / 2;
inline constexpr double kMainBadgeTop = kMainTop;

// Three pairs at scale 0.8 (368 wide each) with 36 between them: 1176 wide, 52 margins.
inline constexpr double kTripleLeft = 52, kTripleGap = 36, kPair08 = 2 * kCardWidth * 0.8;
inline constexpr double kTripleColumn[3] = {kTripleLeft, kTripleLeft + kPair08 + kTripleGap,
                                            kTripleLeft + 2 * (kPair08 + kTripleGap)};
// room_sec: hh mm ss, the badge centred above the hour pair.
inline constexpr double kSecTop = 150;
inline constexpr double kSecBadgeLeft = kTripleLeft + (kPair08 - kBadgeWidth) / 2;
inline constexpr double kSecBadgeTop = kSecTop - kBadgeHeight - 12;

// room_monyoil: month, day and weekday (0.8 x 0.4, 136 high) in the three columns, and
// below them hours and minutes at 0.8 centred, the badge left of the hours.
inline constexpr double kDateTop = 71;
inline constexpr double kDateTimeTop = kDateTop + kCardHeight * 0.4 + 24;
inline constexpr double kDateTimeLeft = (1280 - (2 * kPair08 + kTripleGap)) / 2;
inline constexpr double kDateBadgeLeft = kDateTimeLeft - kBadgeWidth - 24;
inline constexpr double kDateBadgeTop = kDateTimeTop;

// room_stopw and room_timer: the three columns, between the timer's set-up sliders
// (y 135) and the stopwatch / timer control row.
inline constexpr double kCountTop = 176;
// The stopwatch and timer panels place their row controls (centred pills) at +19 / +439 /
// +859, +518 from themselves; here that puts their centres at x 220, 640 and 1060 on y 515,
// between the digits (bottom 448) and the mode bar (578).
inline constexpr double kPanelX = 201, kPanelY = -3;
// Fixed by the stopwatch: the lap count text and the lap-list button.
inline constexpr double kLapCountX = 1200, kLapCountY = 100;
inline constexpr double kLapListButtonX = 1132, kLapListButtonY = 579;

// room_analog: the 520 x 520 dial centred in the space above the bar's buttons (84 high
// around kClockY), as far from the top of the screen as from the buttons.
inline constexpr double kBarTop = kClockY - 42;
inline constexpr double kDialX = 640, kDialY = kBarTop / 2;

}  // namespace qv::layout
