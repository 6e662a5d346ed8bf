// The alert settings art: hour toggles and labels, the schedule switch, the play, pick and
// apply images of the vibration and sound screens, the change overlay's panels, and their
// geometry (what the alert screens place by). Image set numbers 400-439.
#pragma once
#include "runtime/image.h"

namespace qv::art {

// Schedule check image: frame 0 off (an open ring with a dash), 1 on (a filled disc with a
// tick). Origin: centre.
inline constexpr ImageSetId kHourCheck = 400;
// Hour labels: 24 frames, frame N a small flip card reading N as two digits. Origin: centre.
inline constexpr ImageSetId kHourLabel = 401;
// The same card reading "24", for the entry after 23 (which no hour reaches).
inline constexpr ImageSetId kHourLabel24 = 402;
// Schedule switch: frame 0 the chime schedule, 1 the vibration schedule. Origin: centre.
inline constexpr ImageSetId kScheduleSwitch = 403;
// The white card behind a row of twelve hours. Origin: top-left.
inline constexpr ImageSetId kScheduleCard = 404;
// Play image, normal and big: frames 0 locked or inactive, 1 available, 2 the hourly
// alert's choice, 3 overlay open, 4 the timer's choice, 5 both. Origin: centre.
inline constexpr ImageSetId kPlay = 405;
inline constexpr ImageSetId kPlayBig = 406;
// Pick image: frame 0 locked, 1 available. Origin: centre.
inline constexpr ImageSetId kPick = 407;
// A catalogue entry's card: frame 0 free, 1 paid (with its price). Origin: top-left.
inline constexpr ImageSetId kEffectCard = 408;
// The gold-needed notice. Origin: centre.
inline constexpr ImageSetId kGoldNotice = 409;
// The change overlay.
inline constexpr ImageSetId kOverlayBackdrop = 410;
inline constexpr ImageSetId kHourlyPanel = 411;
inline constexpr ImageSetId kTimerPanel = 412;
inline constexpr ImageSetId kApply = 413;  // frame 0 hourly, 1 timer
inline constexpr ImageSetId kOverlayClose = 414;
// Stop button and the number badge of the current-choice buttons. Origin: centre.
inline constexpr ImageSetId kStopVibration = 415;
inline constexpr ImageSetId kNumberBadge = 416;
// The card of the sound screen's one sound. Origin: top-left.
inline constexpr ImageSetId kSoundCard = 417;
// The balance chip of the vibration screen: a pill with a coin at its left. Origin: centre.
inline constexpr ImageSetId kGoldChip = 418;

// Geometry, logical units.
inline constexpr double kHourCheckSize = 56;
inline constexpr double kHourLabelWidth = 60, kHourLabelHeight = 40;
inline constexpr double kScheduleSwitchWidth = 264, kScheduleSwitchHeight = 56;
inline constexpr double kScheduleCardWidth = 1184, kScheduleCardHeight = 180;
inline constexpr double kPlaySize = 64, kPlayBigSize = 96;
inline constexpr double kPickSize = 56;
inline constexpr double kEffectCardWidth = 140, kEffectCardHeight = 146;
// The notice hangs centred under its card, whose preview button stands left of centre.
inline constexpr double kGoldNoticeWidth = 128, kGoldNoticeHeight = 26, kGoldNoticeOriginX = 32;
inline constexpr double kStopSize = 64;
inline constexpr double kNumberBadgeWidth = 44, kNumberBadgeHeight = 26;
inline constexpr double kSoundCardWidth = 420, kSoundCardHeight = 220;
inline constexpr double kGoldChipWidth = 150, kGoldChipHeight = 44;

// The change overlay's art is placed so that the fixed positions of its six components
// frame one dark card: the backdrop (drawn at (40, 140)) spans (40, 100)-(1240, 604), the
// hourly panel (at (263, 210)) spans (75, 170)-(595, 496), the timer panel (at (880, 211))
// (690, 170)-(1210, 496); each apply button (at (285, 518) and (900, 518)) is centred under
// its panel, and the close button (at (1040, 90)) sits in the backdrop's top-right corner.
inline constexpr double kBackdropWidth = 1200, kBackdropHeight = 504;
inline constexpr double kBackdropOriginX = 0, kBackdropOriginY = 40;
inline constexpr double kPanelWidth = 520, kPanelHeight = 326;
inline constexpr double kHourlyPanelOriginX = 188, kHourlyPanelOriginY = 40;
inline constexpr double kTimerPanelOriginX = 190, kTimerPanelOriginY = 41;
inline constexpr double kApplyWidth = 420, kApplyHeight = 64;
inline constexpr double kApplyOriginX = 160, kApplyOriginY = 0;
inline constexpr double kCloseSize = 56;
inline constexpr double kCloseOriginX = -128, kCloseOriginY = -20;

}  // namespace qv::art
