#include "app/web/web_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/common/json_writer.h"
#include "app/common/state_dump.h"
#include "app/web/browser.h"
#include "app/web/browser_text.h"
#include "art/art.h"
#include "core/app.h"
#include "core/language.h"
#include "screens/catalogue.h"

namespace qv::web {

namespace {
// Half a second without a save ends a held screenshot button's picture of that second.
constexpr int kPictureQuietFrames = static_cast<int>(kFps / 2);
}  // namespace

WebHost::WebHost() {
  double m[5];
  qv_js_screen_metrics(m);
  render_scale_ = choose_render_scale(m[0], m[1], m[2], qv_js_query_number("scale"));
  canvas_ = std::make_unique<Canvas>(render_scale_);
  if (!canvas_->set_font_file(kTextFont)) std::fprintf(stderr, "quorvane: cannot read font %s\n", kTextFont);
  // What the first screen draws; the rest is built in the frames after the first is shown.
  art::build_first(images_, render_scale_, kDigitFont);
  art_built_ = true;
  qv_js_mark("artBuilt");
  qv_js_setup_canvas(canvas_->pixel_width(), canvas_->pixel_height());
  on_resize(m[3], m[4]);

  platform_.system.set_labels(
      load_question_labels(&platform_.languages, platform_.system.language(), platform_.system.region()));
  runtime_ = std::make_unique<Runtime>(*canvas_, images_, kFps);
  platform_.interstitial.attach(*runtime_);
  platform_.rewarded.attach(*runtime_);
  app_ = std::make_unique<App>(*runtime_, platform_.services());
  register_screens(*app_);
  runtime_->goto_screen(kFirstScreen);
  qv_js_mark("appReady");
}

WebHost::~WebHost() {
  // Components hold the app by reference: they go first.
  runtime_.reset();
  app_.reset();
}

bool WebHost::on_wake(double now_ms, bool from_timer) {
  if (ended_ || hidden_) return false;
  ++wakes_;
  const uint64_t restarts = pacer_.restarts();
  const int due = pacer_.take_due(now_ms);
  if (due == 0) {
    ++idle_wakes_;
    if (from_timer) ++idle_timer_wakes_;
  }
  run_frames(due, now_ms, pacer_.restarts() != restarts);
  // The rest of the art, a group per wake while the picture stands still, so no motion
  // stutters (a screen that needs a group first builds it on use).
  if (frames_presented_ > 0 && images_.pending() && pending_.empty() && due > 0) {
    images_.build_pending();
    if (!images_.pending()) qv_js_mark("artComplete");
  }
  // The download folder is looked at only when something may have been written there.
  const int pictures = platform_.pictures.written() + platform_.pictures.failed();
  if (platform_.files.take_download_asked() || pictures != pictures_seen_) {
    pictures_seen_ = pictures;
    offer_downloads();
  }
  const bool drew = present();
  // What a wake that draws nothing costs, for the test API.
  if (!drew && due > 0) {
    still_wake_ms_ += emscripten_get_now() - now_ms;
    ++still_wakes_;
  }
  return drew;
}

void WebHost::answer_question(bool yes) {
  // Delivered in the next frame's service phase, as every platform event is.
  if (auto answered = platform_.system.take_answered()) runtime_->post([answered, yes] { answered(yes); });
}

void WebHost::run_frames(int n, double now_ms, bool restarted) {
  const uint64_t first = pacer_.frames_taken() - static_cast<uint64_t>(n);
  for (int i = 0; i < n && !ended_; ++i) {
    // Each frame reads the calendar at the moment it stands for: its due time, or after a
    // restart one of the last slots before now (the app's catch-up covers the rest).
    const double late = now_ms < 0   ? 0
                        : restarted  ? (n - 1 - i) * 1000.0 / kFps
                                     : now_ms - pacer_.due_ms_of(first + static_cast<uint64_t>(i));
    platform_.calendar.lateness_ms = std::max(0.0, late);
    runtime_->run_frame();
    ++frames_run_;
    platform_.pictures.frame_tick(kPictureQuietFrames);
    for (const PixelBox& b : canvas_->dirty_rects()) pending_.push_back(b);
    if (platform_.system.ended) finish();
  }
  platform_.calendar.lateness_ms = 0;
}

bool WebHost::present() {
  if (pending_.empty()) return false;
  // Many small rectangles cost more in calls than one that covers them.
  if (pending_.size() > 16) {
    PixelBox all;
    for (const PixelBox& b : pending_) all = united(all, b);
    pending_.assign(1, all);
  }
  const int w = canvas_->pixel_width(), h = canvas_->pixel_height();
  std::vector<int32_t> rects;
  rects.reserve(pending_.size() * 4);
  for (const PixelBox& b : pending_) rects.insert(rects.end(), {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
  pending_.clear();
  if (rects.empty()) return false;
  qv_js_present(canvas_->pixels().pixels.data(), w, h, rects.data(), static_cast<int>(rects.size() / 4));
  ++frames_presented_;
  if (!marked_first_) {
    qv_js_mark("firstFrame");
    marked_first_ = true;
  }
  if (!marked_clock_) {
    for (const Component* c : runtime_->components()) {
      if (std::string_view(c->type_name()) == "MasterClock") {
        qv_js_mark("firstClockFrame");
        marked_clock_ = true;
        break;
      }
    }
  }
  return true;
}

void WebHost::finish() {
  if (ended_) return;
  ended_ = true;
  runtime_->end_app();
  platform_.pictures.flush();
  offer_downloads();
  qv_js_wake_lock(0);
  qv_js_show_closed();
}

void WebHost::on_pointer(int kind, double css_x, double css_y) {
  if (ended_) return;
  const PointerEvent::Kind k = kind == 0   ? PointerEvent::Kind::Press
                               : kind == 1 ? PointerEvent::Kind::Release
                               : kind == 3 ? PointerEvent::Kind::Cancel
                                           : PointerEvent::Kind::Move;
  PointerEvent e{k, box_.logical_x(css_x), box_.logical_y(css_y)};
  // The house interstitial, while up, takes the pointer before the app.
  if (platform_.interstitial.take_pointer(e)) return;
  runtime_->queue_pointer(e);
}

bool WebHost::on_key(const std::string& dom_key, bool down) {
  const std::optional<Key> key = key_from_dom(dom_key);
  if (!key || ended_) return false;
  if (platform_.interstitial.take_key(*key, down)) return true;
  runtime_->queue_key(*key, down);
  return true;
}

void WebHost::on_visibility(bool hidden) {
  if (hidden == hidden_ || ended_) return;
  hidden_ = hidden;
  if (hidden) {
    // Leaving the page is the phone's Home: the app hears it before its frames stop, so
    // the suspension record holds the moment it went away.
    runtime_->queue_key(Key::Home, true);
    runtime_->queue_key(Key::Home, false);
    run_frames(1);
    present();
  }
  // Back on screen, the schedule starts afresh and the app's clock catches up by itself.
  pacer_.restart();
}

void WebHost::on_resize(double css_w, double css_h) {
  box_ = fit_letterbox(css_w, css_h);
  qv_js_place_canvas(box_.x, box_.y, box_.w, box_.h);
}

std::string WebHost::state_json() const {
  JsonWriter j;
  j.begin_object();
  j.key("screen").string(runtime_->screen());
  j.key("frame").number(static_cast<double>(runtime_->frame()));
  j.key("framesRun").number(static_cast<double>(frames_run_));
  j.key("framesPresented").number(static_cast<double>(frames_presented_));
  j.key("rasterisedFrames").number(static_cast<double>(canvas_->rasterised_frames()));
  j.key("ended").boolean(ended_);
  j.key("hidden").boolean(hidden_);
  j.key("renderScale").number(render_scale_);
  j.key("pixelWidth").number(canvas_->pixel_width());
  j.key("pixelHeight").number(canvas_->pixel_height());
  j.key("art").boolean(art_built_);
  j.key("artComplete").boolean(!images_.pending());
  j.key("fps").number(kFps);
  j.key("pacerRestarts").number(static_cast<double>(pacer_.restarts()));
  j.key("wakes").number(static_cast<double>(wakes_));
  j.key("idleWakes").number(static_cast<double>(idle_wakes_));
  j.key("idleTimerWakes").number(static_cast<double>(idle_timer_wakes_));
  j.key("stillWakes").number(static_cast<double>(still_wakes_));
  j.key("stillWakeMs").number(still_wake_ms_);
  j.key("language").string(platform_.system.language());
  j.key("region").string(platform_.system.region());
  j.key("box").begin_object();
  j.key("x").number(box_.x).key("y").number(box_.y).key("w").number(box_.w).key("h").number(box_.h);
  j.end_object();
  write_state_fields(j, app_->state);
  write_components(j, *runtime_);
  j.end_object();
  return j.str();
}

uint32_t WebHost::pixel(double x, double y) const {
  const Rgba p = canvas_->pixel(x, y);
  return p.r | (uint32_t{p.g} << 8) | (uint32_t{p.b} << 16) | (uint32_t{p.a} << 24);
}

bool WebHost::save_screenshot(const std::string& name) {
  const std::string path = platform_.files.path_of(name);
  return !path.empty() && canvas_->save_png(path);
}

std::string WebHost::hit(double x, double y) const {
  const Component* c = runtime_->hit_test(x, y, kPointerRelease);
  return c ? c->type_name() : "";
}

bool WebHost::save_setting(const std::string& field, double value) {
  double* slot = app_->state.field(field);
  if (!slot) return false;
  *slot = value;
  return app_->settings.save(app_->state, field);
}

}  // namespace qv::web
