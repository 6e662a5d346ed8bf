// Desktop backend: X display loss (see x11_guard.h).
#include "app/desktop/x11_guard.h"

#include <SDL_syswm.h>

#include <csignal>
#include <cstdio>
#include <utility>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace qv::desktop {
namespace {

volatile std::sig_atomic_t g_window_gone = 0;

#if defined(SDL_VIDEO_DRIVER_X11)
std::function<void()>* g_on_lost = nullptr;
XErrorHandler g_previous_error = nullptr;
XIOErrorHandler g_previous_io = nullptr;
bool g_lost_reported = false;

void report_lost() {
  if (g_lost_reported || g_on_lost == nullptr) return;
  g_lost_reported = true;
  (*g_on_lost)();
}

int on_x_error(Display* display, XErrorEvent* error) {
  // Another client destroyed the window (a window manager's forced close, xdotool): the
  // app ends as if the window had been closed, from its own loop.
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    if (!g_window_gone) std::fprintf(stderr, "quorvane: the window was destroyed; quitting\n");
    g_window_gone = 1;
    return 0;
  }
  report_lost();
  return g_previous_error != nullptr ? g_previous_error(display, error) : 0;
}

int on_x_io_error(Display* display) {
  std::fprintf(stderr, "quorvane: lost the connection to the display\n");
  report_lost();
  // Xlib ends the process after this handler whatever it returns.
  return g_previous_io != nullptr ? g_previous_io(display) : 1;
}
#endif

}  // namespace

void guard_x11_display(SDL_Window* window, std::function<void()> on_lost) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  static std::function<void()> stored;
  stored = std::move(on_lost);
  g_on_lost = &stored;
  g_previous_error = XSetErrorHandler(on_x_error);
  g_previous_io = XSetIOErrorHandler(on_x_io_error);
#else
  (void)window;
  (void)on_lost;
#endif
}

bool x11_window_gone() { return g_window_gone != 0; }

}  // namespace qv::desktop
