// The alert settings screens' own parts: the hourly chime and vibration schedules
// (time_room, time_vibrate_room), the vibration effects (vibrate_room) and the sounds
// (beep_room). The screens layer adds the frame every settings screen shares (title, way
// back) around them.
#pragma once

namespace qv {

class App;

void build_time_room(App& app);
void build_time_vibrate_room(App& app);
void build_vibrate_room(App& app);
void build_beep_room(App& app);

}  // namespace qv
