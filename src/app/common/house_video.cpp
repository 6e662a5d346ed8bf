/*
 * Plays a timed house video as a runtime overlay and reports how it ended through a queue of
 * service events. Showing resets the frame counters, each call to take_events advances them by
 * one, and drawing derives the animation, countdown and progress from the same counters. The
 * overlay and the input grab reach the shared state through weak pointers, so they do nothing once
 * the service is gone. The service must be attached before a show has any effect.
 */
#include "app/common/house_video.h"

#include <algorithm>
#include <cmath>

#include "runtime/canvas.h"
#include "runtime/runtime.h"

namespace qv {

// Time is counted in frames, not read from a clock, so the video stands still whenever take_events
// isn't called.
struct LocalRewardedVideoService::State {
  bool attached = false;
  bool playing = false;
  double fps = 60;
  int frames_total = 0;
  int frames_played = 0;
  bool skip_pressed = false;  // a press began on Skip; its release there closes the video
  std::vector<ServiceEvent> pending;

  // Both endings come through here. Clearing playing stops the drawing and releases the input
  // grab; the event waits in pending until take_events collects it.
  void finish(bool skipped) {
    playing = false;
    skip_pressed = false;
    pending.push_back({{"type", kVideoCompletedEvent}, {"skipped", skipped ? "1" : "0"}});
  }
};

namespace {

constexpr Rgba kBackdrop{14, 16, 22, 255};
constexpr Rgba kCard{28, 34, 48, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kMuted{170, 178, 196, 255};
constexpr Rgba kAmber{255, 178, 56, 255};
constexpr Rgba kGold{240, 180, 40, 255};
constexpr Rgba kGoldDeep{190, 128, 18, 255};
constexpr Rgba kTrack{255, 255, 255, 40};

// A rectangle with rounded corners, as one span per logical row.
void fill_rounded(Canvas& c, Rect r, double radius, Rgba colour) {
  const int rows = static_cast<int>(std::ceil(r.h));
  for (int i = 0; i < rows; ++i) {
    const double from_edge = std::min(i + 0.5, r.h - i - 0.5);
    double inset = 0;
    if (from_edge < radius) {
      const double dy = radius - from_edge;
      inset = radius - std::sqrt(std::max(0.0, radius * radius - dy * dy));
    }
    c.fill_rect({r.left + inset, r.top + i, r.w - 2 * inset, std::min(1.0, r.h - i)}, colour);
  }
}

void fill_disc(Canvas& c, double cx, double cy, double rx, double ry, Rgba colour) {
  const int rows = static_cast<int>(std::ceil(2 * ry));
  for (int i = 0; i < rows; ++i) {
    // dy runs from -1 to 1 over the height, sampled at row centres. With ry 10, row 0 has dy -0.95
    // and a half width of about 0.31 rx.
    const double dy = (i + 0.5 - ry) / ry;
    const double w = rx * std::sqrt(std::max(0.0, 1 - dy * dy));
    c.fill_rect({cx - w, cy - ry + i, 2 * w, 1}, colour);
  }
}

void centred_text(Canvas& c, double x, double y, double size, Rgba colour, const std::string& text) {
  c.set_text_color(colour);
  c.set_font_size(size);
  c.draw_text(x, y, text);
}

}  // namespace

LocalRewardedVideoService::LocalRewardedVideoService() : state_(std::make_shared<State>()) {}

void LocalRewardedVideoService::attach(Runtime& rt) {
  state_->attached = true;
  // The rate is read once here, and both the video's length and its countdown are worked out from
  // it.
  state_->fps = rt.fps();
  std::weak_ptr<State> weak = state_;
  rt.add_overlay([weak](Canvas& canvas) {
    if (const std::shared_ptr<State> s = weak.lock(); s && s->playing) draw(canvas, *s);
  });
  Runtime::InputGrab grab;
  grab.active = [weak] {
    const std::shared_ptr<State> s = weak.lock();
    return s && s->playing;
  };
  grab.pointer = [weak](const PointerEvent& e) {
    const std::shared_ptr<State> s = weak.lock();
    if (!s) return;
    const bool on_skip = skip_button().contains(e.x, e.y);
    // A press anywhere else clears the flag, so dragging onto Skip and letting go there doesn't
    // close the video.
    if (e.kind == PointerEvent::Kind::Press) s->skip_pressed = on_skip;
    if (e.kind == PointerEvent::Kind::Cancel) s->skip_pressed = false;
    if (e.kind == PointerEvent::Kind::Release) {
      if (s->skip_pressed && on_skip) s->finish(true);
      s->skip_pressed = false;
    }
  };
  grab.key = [weak](Key key, bool down) {
    const std::shared_ptr<State> s = weak.lock();
    // Back acts on the key going down; its release and other keys are swallowed without effect.
    if (s && down && key == Key::Back) s->finish(true);
  };
  rt.set_input_grab(std::move(grab));
}

void LocalRewardedVideoService::init(const std::string&) {}

bool LocalRewardedVideoService::playing() const { return state_->playing; }

bool LocalRewardedVideoService::ready() const { return state_->attached && !state_->playing; }

void LocalRewardedVideoService::show() {
  State& s = *state_;
  if (!s.attached || s.playing) return;
  s.playing = true;
  s.skip_pressed = false;
  s.frames_played = 0;
  // At 60 frames per second this is 300 frames. The minimum of 1 keeps the progress division in
  // draw() from dividing by zero.
  s.frames_total = std::max(1, static_cast<int>(std::lround(kSeconds * s.fps)));
}

std::vector<ServiceEvent> LocalRewardedVideoService::take_events() {
  State& s = *state_;
  // Counting comes before the queue is handed over, so the call that plays the last frame also
  // returns the completed event. With 300 frames that is the 300th call after show(). finish()
  // clears playing, so one show reports one ending.
  if (s.playing && ++s.frames_played >= s.frames_total) s.finish(false);
  std::vector<ServiceEvent> out = std::move(s.pending);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly; otherwise an
  // event might be delivered twice.
  s.pending.clear();
  return out;
}

int LocalRewardedVideoService::seconds_left() const {
  const State& s = *state_;
  if (!s.playing) return 0;
  // Rounds up, so the count drops only when a full second has passed: 300 frames left at 60 give
  // 5, 240 give 4. The small subtraction stops a rounding error just above a whole number from
  // adding a second.
  return static_cast<int>(std::ceil((s.frames_total - s.frames_played) / s.fps - 1e-9));
}

Rect LocalRewardedVideoService::skip_button() { return {32, 28, 132, 52}; }

void LocalRewardedVideoService::draw(Canvas& c, const State& s) {
  const Rgba old_colour = c.text_color();
  const double old_size = c.font_size();
  const double t = s.frames_played / s.fps;
  const double progress = std::clamp(static_cast<double>(s.frames_played) / s.frames_total, 0.0, 1.0);
  const double W = kLogicalWidth, H = kLogicalHeight;

  c.fill_rect({0, 0, W, H}, kBackdrop);
  c.set_text_align(TextAlign::Center);

  // A coin that turns about its upright axis, rising a little as it turns.
  const double turn = std::cos(t * 3.1);
  const double cx = W / 2, cy = 250 - 10 * std::sin(t * 1.6), r = 92;
  fill_disc(c, cx, cy + 110, 70, 10, Rgba{0, 0, 0, 120});
  // The width follows the cosine of the turn while the height stays fixed. The lower bound leaves
  // a thin sliver when the coin is edge-on.
  fill_disc(c, cx, cy, std::max(4.0, r * std::abs(turn)), r, kGoldDeep);
  fill_disc(c, cx, cy, std::max(2.0, (r - 10) * std::abs(turn)), r - 10, kGold);
  // The face shows only while the coin is turned far enough towards us for it to fit.
  if (std::abs(turn) > 0.85) {
    c.set_font_size(80);
    c.set_text_color(kGoldDeep);
    c.draw_text(cx, cy - 48, "+1");
  }

  centred_text(c, W / 2, 400, 44, kWhite, "Quorvane Pro");
  centred_text(c, W / 2, 460, 24, kMuted, "The same split-flap clock: every colour, no adverts.");

  // Skip, top left.
  const Rect skip = skip_button();
  fill_rounded(c, skip, skip.h / 2, kCard);
  centred_text(c, skip.left + skip.w / 2, skip.top + 12, 24, kWhite, "Skip");

  // Countdown, top right.
  const int left = static_cast<int>(std::ceil((s.frames_total - s.frames_played) / s.fps - 1e-9));
  fill_disc(c, W - 70, 54, 30, 30, kCard);
  centred_text(c, W - 70, 36, 28, kAmber, std::to_string(std::max(left, 1)));
  c.set_text_align(TextAlign::Center);
  centred_text(c, W - 190, 40, 20, kMuted, "Reward in");

  // Progress along the bottom.
  c.fill_rect({160, 600, W - 320, 6}, kTrack);
  // The filled part grows with the share of frames played, so 150 of 300 fills half the track.
  c.fill_rect({160, 600, (W - 320) * progress, 6}, kAmber);
  centred_text(c, W / 2, 624, 18, kMuted, "Watch to the end for 1 gold");

  c.set_text_color(old_colour);
  c.set_font_size(old_size);
}

}  // namespace qv
