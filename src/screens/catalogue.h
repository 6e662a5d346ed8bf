// The screen catalogue: registers every screen's builder with the runtime.
#pragma once

namespace qv {

class App;

inline constexpr const char* kFirstScreen = "main_room";

// Registers every screen that exists, the digit shader and the control bar's mode bar.
// The first screen hosts AppStartup, which runs once per run. Safe to call again.
void register_screens(App& app);

}  // namespace qv
