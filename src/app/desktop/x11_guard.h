// Desktop backend: what happens when the X display goes away under the app.
//
// Xlib's own handlers end the process at once on a lost connection (the server gone, the
// client killed) and on any protocol error (another client destroyed our window), so the app
// end, and with it the suspension record, would be skipped. Implements: a destroyed window
// asks for a normal quit; any other protocol error and a lost connection run `on_lost` first
// and then Xlib's handler as before. Lacks: anything on Wayland or other video drivers, where
// SDL reports a closed window as a quit event anyway.
#pragma once
#include <SDL.h>

#include <functional>

namespace qv::desktop {

// Installs the handlers when `window` is on X11; `on_lost` must not return to Xlib's caller
// with the app still expected to run (it is followed by the process exit).
void guard_x11_display(SDL_Window* window, std::function<void()> on_lost);
// Set once a request on the window failed because the window no longer exists.
bool x11_window_gone();

}  // namespace qv::desktop
