// The colour settings screens' own parts. The screens layer adds the frame every settings
// screen shares (title, way back) around them.
//
// color_room: the card picker on the left, the digit picker on the right and, between
// them, two digits in the colours under choice. flip_color_room: the background picker,
// its swatch with the same digits standing on it, so the whole look shows before it is
// bought. Each page carries its apply buttons under its pickers, the page switch and the
// balance.
#pragma once

namespace qv {

class App;

void build_color_room(App& app);
void build_flip_color_room(App& app);

namespace colour_layout {
// Centres of the apply buttons: under the left picker (square and bar) and the right one.
inline constexpr double kApplyLeftX = 210, kApplyRightX = 1070, kApplyY = 604;
inline constexpr double kSwitchX = 640, kSwitchY = 112;
// The balance chip's centre, where the vibration screen has its own.
inline constexpr double kBalanceX = 1150, kBalanceY = 56;
// The help text in the background page's free right-hand column.
inline constexpr double kHintY = 290;
// The two sample digits (a pair at 0.8, 368 x 272) centred between the pickers.
inline constexpr double kSampleLeft = 456, kSampleTop = 224;
}  // namespace colour_layout

}  // namespace qv
