// Web backend: the browser functions of library_quorvane.js as C++ sees them. Only the
// web frontend's .cpp files include this; strings returned as char* are malloc'd on the
// wasm heap and freed by the caller (take_string does it).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" {
// The local time `ago_ms` before now.
void qv_js_local_time(int32_t* out9, double ago_ms);
double qv_js_epoch_ms();
char* qv_js_storage_get(const char* key);
int qv_js_storage_set(const char* key, const char* value);
int qv_js_ask(const char* text, const char* yes, const char* no);
char* qv_js_storage_error();
void qv_js_open_url(const char* url);
int qv_js_vibrate(const int32_t* pattern, int count);
int qv_js_online();
double qv_js_random();
int qv_js_wake_lock(int keep_on);
char* qv_js_language();
void qv_js_screen_metrics(double* out5);
double qv_js_query_number(const char* name);
void qv_js_setup_canvas(int width, int height);
void qv_js_place_canvas(double x, double y, double w, double h);
void qv_js_present(const void* rgba, int width, int height, const int32_t* rects, int count);
double qv_js_audio_rate();
int qv_js_audio_has(int id);
void qv_js_audio_store(int id, const int16_t* pcm, int count, double rate);
void qv_js_audio_play(int id);
void qv_js_mark(const char* name);
void qv_js_show_closed();
void qv_js_download(const char* name, const void* bytes, int count);
void qv_js_install();
}

namespace qv::web {

// Takes ownership of a string the browser side allocated; nullptr gives nullopt-like "".
inline bool take_string(char* p, std::string& out) {
  if (!p) return false;
  out = p;
  std::free(p);
  return true;
}

}  // namespace qv::web
