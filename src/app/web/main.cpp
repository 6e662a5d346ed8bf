// Web backend entry point: builds the host once the page's data package is in the virtual
// file system, starts the animation-frame loop and exports the functions the page's
// listeners and the test API call (library_quorvane.js).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "app/web/browser.h"
#include "app/web/web_host.h"

namespace {

// Lives for the page's lifetime: the browser owns the loop, main() returns at once.
qv::web::WebHost* g_host = nullptr;
std::string g_reply;

EM_BOOL animation_frame(double now_ms, void*) { return g_host && g_host->on_animation_frame(now_ms) ? EM_TRUE : EM_FALSE; }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void qv_web_pointer(int kind, double css_x, double css_y) {
  if (g_host) g_host->on_pointer(kind, css_x, css_y);
}

EMSCRIPTEN_KEEPALIVE int qv_web_key(const char* key, int down) {
  return g_host && key && g_host->on_key(key, down != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void qv_web_visibility(int hidden) {
  if (g_host) g_host->on_visibility(hidden != 0);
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
  if (g_host) g_host->answer_question(yes != 0);
}

EMSCRIPTEN_KEEPALIVE void qv_web_open_store_link(const char* url) {
  if (g_host && url) g_host->platform().system.open_store_link(url);
}

}  // extern "C"

int main() {
  qv_js_mark("mainStarted");
  g_host = new qv::web::WebHost();
  qv_js_install();
  emscripten_request_animation_frame_loop(animation_frame, nullptr);
  return 0;
}
