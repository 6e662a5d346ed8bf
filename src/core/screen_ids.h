// The screen ids of the app.
#pragma once

namespace qv::screen {

// Being inline, each id is a single object shared by all sources that include this header. The ids
// are pointers, so == between two const char* compares addresses; compare the text through
// std::string or std::string_view instead.
inline constexpr const char* kMainRoom = "main_room";
inline constexpr const char* kRoomSec = "room_sec";
inline constexpr const char* kRoomMonyoil = "room_monyoil";
inline constexpr const char* kRoomStopw = "room_stopw";
inline constexpr const char* kRoomTimer = "room_timer";
inline constexpr const char* kRoomAnalog = "room_analog";
inline constexpr const char* kRoomLap = "room_lap";
inline constexpr const char* kTimeRoom = "time_room";
inline constexpr const char* kTimeVibrateRoom = "time_vibrate_room";
inline constexpr const char* kVibrateRoom = "vibrate_room";
inline constexpr const char* kBeepRoom = "beep_room";
inline constexpr const char* kColorRoom = "color_room";
inline constexpr const char* kFlipColorRoom = "flip_color_room";

}  // namespace qv::screen
