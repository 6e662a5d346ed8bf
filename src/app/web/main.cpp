// Web backend entry point: builds the host once the page's data package is in the virtual
// file system, runs the frame loop and exports the functions the page's listeners and the
// test API call (library_quorvane.js).
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>

#include "app/web/browser.h"
#include "app/web/web_host.h"

namespace {

// Lives for the page's lifetime: the browser owns the loop, main() returns at once.
qv::web::WebHost* g_host = nullptr;
std::string g_reply;

// The frame loop, one wake pending at a time. After a frame that changed the picture the
// next wake is the display's next animation frame, so motion is smooth. While the picture
// stands still (a clock between flips) the next wake is a plain timer: an animation frame
// would cost the page a rendering update on every refresh even with nothing to draw. The
// timer wakes when two frames are due and runs both, each reading the time it stands for
// (half the wakes, and a still page's cost is mostly the wake): a change shows at most one
// frame late, well inside the clock's lead on the second. Input brings the wake forward to
// the next frame. Both wakes read performance.now(), one clock for the pacer.
long g_timer = 0;
long g_raf = 0;

void schedule(bool animating);

void wake(bool from_raf) {
  if (!g_host) return;
  const int idle_before = g_host->idle_wakes();
  const bool drew = g_host->on_wake(emscripten_get_now(), !from_raf);
  // The first animation frame after a timer's drawn frame comes before the next frame is
  // due: motion goes on, so the next wake is an animation frame again.
  const bool nothing_due = g_host->idle_wakes() != idle_before;
  schedule(drew || (from_raf && nothing_due));
}

EM_BOOL on_raf(double, void*) {
  g_raf = 0;
  wake(true);
  return EM_FALSE;
}

void on_timer(void*) {
  g_timer = 0;
  wake(false);
}

void schedule(bool animating) {
  if (g_timer || g_raf || !g_host || g_host->ended() || g_host->hidden()) return;
  if (animating) g_raf = emscripten_request_animation_frame(on_raf, nullptr);
  // Timers count whole milliseconds and would otherwise fire a fraction early.
  else g_timer = emscripten_set_timeout(on_timer, std::ceil(g_host->wait_ms(emscripten_get_now()) + 1000 / qv::web::kFps), nullptr);
}

// Input is answered by the next frame, not the one after.
void hurry() {
  if (!g_timer) return;
  emscripten_clear_timeout(g_timer);
  g_timer = emscripten_set_timeout(on_timer, std::ceil(g_host->wait_ms(emscripten_get_now())), nullptr);
}

void stop_loop() {
  if (g_timer) emscripten_clear_timeout(g_timer);
  if (g_raf) emscripten_cancel_animation_frame(g_raf);
  g_timer = g_raf = 0;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void qv_web_pointer(int kind, double css_x, double css_y) {
  if (!g_host) return;
  g_host->on_pointer(kind, css_x, css_y);
  hurry();
}

EMSCRIPTEN_KEEPALIVE int qv_web_key(const char* key, int down) {
  if (!g_host || !key || !g_host->on_key(key, down != 0)) return 0;
  hurry();
  return 1;
}

EMSCRIPTEN_KEEPALIVE void qv_web_visibility(int hidden) {
  if (!g_host) return;
  g_host->on_visibility(hidden != 0);
  // A hidden page runs no frames; back on screen the first frame comes at the next refresh.
  if (g_host->hidden()) stop_loop();
  else schedule(true);
}

EMSCRIPTEN_KEEPALIVE void qv_web_resize(double css_w, double css_h) {
  if (g_host) g_host->on_resize(css_w, css_h);
}

EMSCRIPTEN_KEEPALIVE const char* qv_web_state_json() {
  g_reply = g_host ? g_host->state_json() : "{}";
  return g_reply.c_str();
}

EMSCRIPTEN_KEEPALIVE uint32_t qv_web_pixel(double x, double y) { return g_host ? g_host->pixel(x, y) : 0; }

EMSCRIPTEN_KEEPALIVE const char* qv_web_hit(double x, double y) {
  g_reply = g_host ? g_host->hit(x, y) : "";
  return g_reply.c_str();
}

EMSCRIPTEN_KEEPALIVE int qv_web_save_setting(const char* field, double value) {
  return g_host && field && g_host->save_setting(field, value) ? 1 : 0;
}

// The services as the app calls them; the browser test watches what reaches the page.
EMSCRIPTEN_KEEPALIVE int qv_web_play_sound(int id) {
  if (!g_host) return 0;
  g_host->platform().sound.play(id);
  return qv_js_audio_has(id);
}

EMSCRIPTEN_KEEPALIVE void qv_web_vibrate(int effect) {
  if (!g_host) return;
  if (effect < 0) g_host->platform().vibration.stop();
  else g_host->platform().vibration.play(effect);
}

EMSCRIPTEN_KEEPALIVE int qv_web_save_screenshot(const char* name) {
  return g_host && name && g_host->save_screenshot(name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void qv_web_answer(int yes) {
  if (!g_host) return;
  g_host->answer_question(yes != 0);
  hurry();
}

EMSCRIPTEN_KEEPALIVE void qv_web_open_store_link(const char* url) {
  if (g_host && url) g_host->platform().system.open_store_link(url);
}

}  // extern "C"

int main() {
  qv_js_mark("mainStarted");
  g_host = new qv::web::WebHost();
  qv_js_install();
  schedule(true);
  return 0;
}
