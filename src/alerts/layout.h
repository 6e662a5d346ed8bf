// Where the alert settings screens place their components (logical units, 1280 x 720).
// The settings frame holds the title across the top and the back control at the top left;
// the house banner may take the bottom 50 units between x 480 and 800.
#pragma once

namespace qv::alerts_layout {

// Schedule screens: two rows of twelve hours on white cards, labels above their toggles,
// hour index 24 on its own below them; the switch at the top right.
inline constexpr double kSwitchX = 1110, kSwitchY = 60;
inline constexpr double kHourPitch = 96;
inline constexpr double kFirstHourX = 640 - 5.5 * kHourPitch;
inline constexpr double kCardX = 48;
inline constexpr double kRowCardY[2] = {140, 360};
inline constexpr double kRowLabelDy = 58;     // label centre
inline constexpr double kRowToggleDy = 126;   // toggle centre
inline constexpr double kEndOfDayX = 112, kEndOfDayLabelY = 604, kEndOfDayToggleX = 184;
inline constexpr double kEndOfDayTextX = 440, kEndOfDayTextY = 594;
inline constexpr double kHintY = 92;  // a line under the title

// Vibration screen: three rows of eight effect cards.
inline constexpr int kCatalogueColumns = 8;
inline constexpr double kEffectPitchX = 148, kEffectPitchY = 156;
inline constexpr double kFirstCardX = 52, kFirstCardY = 128;
inline constexpr double kPreviewDx = 38, kPickDx = 104, kButtonsDy = 62;  // from the card's top-left
inline constexpr double kNameDy = 98;                                    // name text top
inline constexpr double kNoticeBelow = 82;                               // below the preview button
// The sheet that the closed overlay's play buttons rest under.
inline constexpr double kSheetX = 40, kSheetY = 88, kSheetW = 1200, kSheetH = 520;

// The bottom strip: the current choices (hourly, timer) and the stop button.
inline constexpr double kStripY = 656;
inline constexpr double kCurrentHourlyX = 80, kCurrentTimerX = 300;
inline constexpr double kCurrentCaptionDx = 44;  // caption left of the button's right side
inline constexpr double kStopX = 1200;
// The balance, at the top right.
inline constexpr double kGoldChipX = 1150, kGoldChipY = 56;

// The change overlay: fixed places of its six components, and of the play buttons that
// sit in its panels (the current effect, "now", and the candidate, "new", on each side).
inline constexpr double kHourlyPanelX = 263, kHourlyPanelY = 210;
inline constexpr double kTimerPanelX = 880, kTimerPanelY = 211;
inline constexpr double kApplyHourlyX = 285, kApplyHourlyY = 518;
inline constexpr double kApplyTimerX = 900, kApplyTimerY = 518;
inline constexpr double kCloseX = 1040, kCloseY = 90;
inline constexpr double kBackdropX = 40, kBackdropY = 140;
inline constexpr double kHourlyNowX = 225, kHourlyNewX = 445, kTimerNowX = 840, kTimerNewX = 1060;
inline constexpr double kPanelButtonsY = 340;
inline constexpr double kOverlayHeadingY = 118;

// Sound screen: one card for its one sound.
inline constexpr double kSoundCardX = 430, kSoundCardY = 150;
inline constexpr double kSoundPreviewX = 585, kSoundPickX = 695, kSoundButtonsY = 262;

}  // namespace qv::alerts_layout

// Drawing order (larger is further back).
namespace qv::alerts_depth {
inline constexpr double kHiddenOverlayButtons = 60;  // under the sheet while the overlay is closed
inline constexpr double kSheet = 50;
inline constexpr double kCard = 40;
inline constexpr double kButton = 30;
inline constexpr double kNotice = 25;
// The open overlay stands in front of the settings frame's title rule as well.
inline constexpr double kBackdrop = -20;
inline constexpr double kPanel = -22;
inline constexpr double kOverlayButton = -25;
}  // namespace qv::alerts_depth
