// The screen catalogue: registers every screen's builder with the runtime.
#pragma once

namespace qv {

class App;

inline constexpr const char* kFirstScreen = "main_room";

// Registers every screen id. The first screen hosts AppStartup, which runs once per run.
void register_screens(App& app);

}  // namespace qv
