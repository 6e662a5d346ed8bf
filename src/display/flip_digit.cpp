#include "display/flip_digit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/geometry.h"
#include "art/image_ids.h"
#include "clock/time_format.h"
#include "core/app.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"

namespace qv {

namespace {

using M = DigitMember;
using S = DigitSource;
using P = DigitPlace;
using T = DigitTable;
using H = HourPass;
using F = ShadingFamily;

// One row per member, in the order of DigitMember.
constexpr DigitMemberInfo kMembers[kDigitMemberCount] = {
    {"clock hour tens", S::ClockHour, P::Tens, T::Tens, 0.8, 0.8, H::HourShown, F::Applied},
    {"clock hour ones", S::ClockHour, P::Ones, T::Ones, 0.8, 0.8, H::HourShown, F::Applied},
    {"clock minute tens", S::ClockMinute, P::Tens, T::Tens, 0.8, 0.8, H::None, F::Applied},
    {"clock minute ones", S::ClockMinute, P::Ones, T::Ones, 0.8, 0.8, H::None, F::Applied},
    {"clock seconds tens", S::ClockSecond, P::Tens, T::Tens, 0.8, 0.8, H::None, F::Applied},
    {"clock seconds ones", S::ClockSecond, P::Ones, T::Ones, 0.8, 0.8, H::None, F::Applied},
    {"large hour tens", S::ClockHour, P::Tens, T::Tens, 1, 1, H::HourShown, F::Applied},
    {"large hour ones", S::ClockHour, P::Ones, T::Ones, 1, 1, H::HourShown, F::Applied},
    {"large minute tens", S::ClockMinute, P::Tens, T::Tens, 1, 1, H::DrawOnly, F::Applied},
    {"large minute ones", S::ClockMinute, P::Ones, T::Ones, 1, 1, H::DrawOnly, F::Applied},
    {"month tens", S::Month, P::Tens, T::Tens, 0.8, 0.4, H::None, F::Applied},
    {"month ones", S::Month, P::Ones, T::Ones, 0.8, 0.4, H::None, F::Applied},
    {"day tens", S::Day, P::Tens, T::Tens, 0.8, 0.4, H::None, F::Applied},
    {"day ones", S::Day, P::Ones, T::Ones, 0.8, 0.4, H::None, F::Applied},
    {"weekday", S::Weekday, P::Whole, T::Weekday, 0.8, 0.4, H::None, F::Applied},
    {"timer hour tens", S::TimerHour, P::Tens, T::Tens, 0.8, 0.8, H::None, F::Applied},
    {"timer hour ones", S::TimerHour, P::Ones, T::Ones, 0.8, 0.8, H::None, F::Applied},
    {"timer minute tens", S::TimerMinute, P::Tens, T::Tens, 0.8, 0.8, H::None, F::Applied},
    {"timer minute ones", S::TimerMinute, P::Ones, T::Ones, 0.8, 0.8, H::None, F::Applied},
    {"timer seconds tens", S::TimerSecond, P::Tens, T::Tens, 0.8, 0.8, H::None, F::Applied},
    {"timer seconds ones", S::TimerSecond, P::Ones, T::Ones, 0.8, 0.8, H::None, F::Applied},
    {"stopwatch hour tens", S::StopwatchHour, P::Tens, T::Tens, 0.8, 0.8, H::None, F::Applied},
    {"stopwatch hour ones", S::StopwatchHour, P::Ones, T::Ones, 0.8, 0.8, H::None, F::Applied},
    {"stopwatch minute tens", S::StopwatchMinute, P::Tens, T::Tens, 0.8, 0.8, H::None, F::Applied},
    {"stopwatch minute ones", S::StopwatchMinute, P::Ones, T::Ones, 0.8, 0.8, H::None, F::Applied},
    {"stopwatch seconds tens", S::StopwatchSecond, P::Tens, T::Tens, 0.8, 0.8, H::None, F::Applied},
    {"stopwatch seconds ones", S::StopwatchSecond, P::Ones, T::Ones, 0.8, 0.8, H::None, F::Applied},
    {"small seconds tens", S::ClockSecond, P::Tens, T::Tens, 0.4, 0.4, H::None, F::Applied},
    {"small seconds ones", S::ClockSecond, P::Ones, T::Ones, 0.4, 0.4, H::None, F::Applied},
    {"pending-colour seconds ones", S::ClockSecond, P::Ones, T::Ones, 0.8, 0.8, H::None, F::Pending},
    {"alternative seconds ones", S::ClockSecond, P::Ones, T::Ones, 0.8, 0.8, H::None, F::PendingFlat},
    {"pending-colour seconds tens", S::ClockSecond, P::Tens, T::Tens, 0.8, 0.8, H::None, F::Pending},
};

constexpr double kAnimationSpeed = 0.1;
constexpr double kFlapSeconds = 0.25;

// The clock hour as the hour digits show it: 13-23 shifted by the 12-hour offset.
double shown_hour(const AppState& st) { return st.cF_hh >= 13 - kEpsilon ? st.cF_hh + st.number_hour24 : st.cF_hh; }

bool counts_on_creation(DigitSource s) {
  return !(s == S::TimerHour || s == S::TimerMinute || s == S::TimerSecond || s == S::StopwatchHour ||
           s == S::StopwatchMinute || s == S::StopwatchSecond);
}

int frame_of(const ImageSet& set, double image_index) {
  const int n = set.frame_count();
  if (n <= 0) return 0;
  const int i = static_cast<int>(std::floor(image_index)) % n;
  return i < 0 ? i + n : i;
}

// Splits the applied card colour into the channels the shading reads.
void split_flip_colour(AppState& st) {
  const double v = std::isfinite(st.test_flip_color) ? std::clamp(st.test_flip_color, 0.0, 16777215.0) : 0.0;
  const Rgba c = rgba_from_bgr24(static_cast<uint32_t>(v));
  st.test_red = c.r;
  st.test_green = c.g;
  st.test_blue = c.b;
}

}  // namespace

const DigitMemberInfo& member_info(DigitMember m) { return kMembers[static_cast<int>(m)]; }

int table_size(DigitTable t) { return t == T::Weekday ? 7 : 10; }

ImageSetId table_image(DigitTable t, int entry) {
  if (entry < 0 || entry >= table_size(t)) return art::kNoImage;
  switch (t) {
    case T::Tens: return art::kTensDigit0 + entry;
    case T::Ones: return art::kOnesDigit0 + entry;
    case T::Weekday: return entry == 0 ? art::kWeekdaySunday : art::kWeekdayMonday + entry - 1;
  }
  return art::kNoImage;
}

int flap_frames(double fps) { return static_cast<int>(std::lround(kFlapSeconds * fps)); }

FlipDigit::FlipDigit(App& app, DigitMember member) : app_(app), member_(member), info_(&member_info(member)) {}

void FlipDigit::on_create() {
  placed_x_ = x;
  xscale = info_->xscale;
  yscale = info_->yscale;
  image_speed = kAnimationSpeed;
  handles_.look_up(runtime().canvas());
  if (member_ == M::SmallSecondsTens) split_flip_colour(app_.state);
  shading_.update(info_->family, app_.state);
  if (member_ == M::AlternativeSecondsOnes) pointer_events = kPointerPress;
  flap_total_ = flap_frames(runtime().fps());

  double value = 0;
  if (info_->source == S::Month || info_->source == S::Day || info_->source == S::Weekday) {
    const LocalTime now = app_.svc.calendar->now();
    created_value_ = info_->source == S::Month ? now.month : info_->source == S::Day ? now.day : now.weekday;
    value = created_value_;
  } else if (counts_on_creation(info_->source)) {
    if (info_->pass == H::HourShown) hour_format_pass(app_.state, false);
    // The displayed fields are broken down in the clock's draw, after this creation: at
    // start-up they still hold 0. The count itself is already right, so read the time from it.
    AppState now = app_.state;
    time_breakdown(now);
    value = field_value(now);
  }
  select(value);
  step_ = entry_of(value);
  shown_ = image;
  // What the first two draws read is still the screen coming up, not a change (the clock
  // breaks its count down in the first, the timer's set-up is loaded by the second): it
  // shows at once.
  instant_changes_ = 3;
}

void FlipDigit::on_update() {
  if (member_ == M::SmallSecondsTens) split_flip_colour(app_.state);
  shading_.update(info_->family, app_.state);
}

double FlipDigit::read_source() {
  if (info_->pass != H::None) hour_format_pass(app_.state, false);
  return field_value(app_.state);
}

double FlipDigit::field_value(const AppState& st) const {
  switch (info_->source) {
    case S::ClockHour: return info_->pass == H::HourShown ? shown_hour(st) : st.cF_hh;
    case S::ClockMinute: return st.cF_mm;
    case S::ClockSecond: return st.cF_ss;
    case S::TimerHour: return st.cF_timer_hh;
    case S::TimerMinute: return st.cF_timer_mm;
    case S::TimerSecond: return st.cF_timer_ss;
    case S::StopwatchHour: return st.cF_stop_hh;
    case S::StopwatchMinute: return st.cF_stop_mm;
    case S::StopwatchSecond: return st.cF_stop_ss;
    case S::Month:
    case S::Day:
    case S::Weekday: return created_value_;
  }
  return 0;
}

int FlipDigit::entry_of(double value) const {
  // Sources hold whole numbers; rounding keeps floating-point residue from changing a digit.
  const double v = std::round(value);
  const double tens = std::floor(v / 10);
  switch (info_->place) {
    case P::Tens: return static_cast<int>(tens);
    case P::Ones: return static_cast<int>(v - 10 * tens);
    case P::Whole: return static_cast<int>(v);
  }
  return 0;
}

void FlipDigit::select(double value) { image = table_image(info_->table, entry_of(value)); }

void FlipDigit::on_draw(Canvas& canvas) {
  handles_.begin(canvas, shading_);
  draw_card(canvas);
  x = placed_x_;
  ShadingHandles::end(canvas);

  select(read_source());
}

void FlipDigit::draw_card(Canvas& canvas) {
  const ImageLibrary& lib = runtime().images();
  if (image != shown_) {
    const bool can_flip = instant_changes_ == 0 && flap_total_ >= 2 && lib.get(shown_) != nullptr;
    flap_from_ = shown_;
    flap_left_ = can_flip ? flap_total_ : 0;
    shown_ = image;
  }
  if (instant_changes_ > 0) --instant_changes_;

  const ImageSet* to = lib.get(image);
  if (to == nullptr) {
    flap_left_ = 0;
    return;
  }
  const ImageSet* from = flap_left_ > 0 ? lib.get(flap_from_) : nullptr;
  if (from != nullptr) {
    const double progress = double(flap_total_ - flap_left_ + 1) / flap_total_;
    --flap_left_;
    if (progress < 1) {
      draw_flap(canvas, *from, *to, progress);
      draw_pins(canvas, *to);
      return;
    }
  } else {
    flap_left_ = 0;
  }
  canvas.draw_image(to, frame_of(*to, image_index), x, y, xscale, yscale);
  draw_pins(canvas, *to);
  prepare_next(canvas, *to);
}

int FlipDigit::next_entry(int entry) const {
  int step = 1;
  switch (info_->source) {
    case S::TimerHour:
    case S::TimerMinute:
    case S::TimerSecond: step = -1; break;
    case S::Month:
    case S::Day:
    case S::Weekday: return -1;
    default: break;
  }
  // Minutes and seconds run to 59, the hour's tens to 2; the rare other turns (12 to 1,
  // 23 to 0) are drawn directly.
  const bool sixty = info_->source != S::ClockHour && info_->source != S::TimerHour && info_->source != S::StopwatchHour;
  const int n = info_->place == P::Tens ? (sixty ? 6 : 3) : table_size(info_->table);
  return ((entry + step) % n + n) % n;
}

// The frames of a fold are the same on every turn, so the canvas keeps them as copies;
// a clock digit knows the card it turns to next, and hands that fold's frames over a step
// per idle frame, so that even its first turn (a minute's, which comes once an hour) is
// blits. Nothing is prepared while the shading or the place moves (a colour being dragged,
// a screen sliding in): those frames would never be drawn.
void FlipDigit::prepare_next(Canvas& canvas, const ImageSet& card) {
  if (flap_total_ < 2 || instant_changes_ > 0 || image != shown_) return;
  const int steps = flap_total_ - 1;
  // The usual still frame: everything handed over already, nothing moved since.
  if (ahead_step_ >= 2 * steps && ahead_from_ == shown_ && ahead_serial_ == shading_.serial() && ahead_x_ == x &&
      ahead_y_ == y)
    return;
  int shown_entry = -1;
  for (int e = 0; e < table_size(info_->table); ++e)
    if (table_image(info_->table, e) == shown_) shown_entry = e;
  const int next = shown_entry < 0 ? -1 : next_entry(shown_entry);
  const ImageSetId to_id = next < 0 ? -1 : table_image(info_->table, next);
  const ImageSet* to = runtime().images().get(to_id);
  if (to == nullptr || to == &card) return;
  if (ahead_from_ != shown_ || ahead_to_ != to_id || ahead_serial_ != shading_.serial() || ahead_x_ != x ||
      ahead_y_ != y) {
    ahead_from_ = shown_, ahead_to_ = to_id, ahead_serial_ = shading_.serial(), ahead_x_ = x, ahead_y_ = y;
    ahead_step_ = 0;
    return;
  }
  // Twice over: the first pass may meet art its shading is new to, which the canvas does
  // not keep plates of in that frame.
  if (ahead_step_ >= 2 * steps) return;
  const int k = 1 + ahead_step_ % steps;
  ++ahead_step_;
  canvas.begin_ahead();
  draw_flap(canvas, card, *to, double(k) / flap_total_);
  canvas.end_ahead();
}

// The hinge pins stand still at the card's outer ends whatever the flaps do, so the hinge
// looks the same on every card in every frame.
void FlipDigit::draw_pins(Canvas& canvas, const ImageSet& card) {
  const ImageLibrary& lib = runtime().images();
  const double left = x - card.origin_x * xscale, top = y - card.origin_y * yscale;
  const double pin_top = top + (card.height / 2 - art::kHingeHeight / 2) * yscale;
  const bool tens = info_->table == T::Tens, ones = info_->table == T::Ones;
  if (const ImageSet* pin = lib.get(art::kHingePinLeft); pin != nullptr && !ones)
    canvas.draw_image(pin, 0, left, pin_top, xscale, yscale);
  if (const ImageSet* pin = lib.get(art::kHingePinRight); pin != nullptr && !tens)
    canvas.draw_image(pin, 0, left + (card.width - pin->width) * xscale, pin_top, xscale, yscale);
}

FoldView fold_view(double progress, double width, double height, double split_gap) {
  FoldView v;
  const double p = std::clamp(progress, 0.0, 1.0);
  // A flap starts slowly and lands fast, as one let go at the top does.
  v.angle = std::numbers::pi * p * (0.45 + 0.55 * p);
  const double hinge = split_gap / 2, flap = height / 2 - hinge;
  // The viewer stands well back: a flap leaning out grows at most a seventeenth wider.
  const double distance = 18 * flap;
  const double s = std::sin(v.angle), c = std::cos(v.angle);
  const double near = distance / (distance - flap * s);
  v.front = v.angle < std::numbers::pi / 2;
  v.hinge_y = height / 2 + (v.front ? -hinge : hinge);
  // The height stays the plain projection, so the flap never reaches past its card; the
  // perspective shows in the widths and in how the rows crowd towards the far edge.
  v.far_y = v.hinge_y - flap * c;
  v.far_width = width * near;
  // Lit from above and in front: the face darkens as it turns down, the back brightens as
  // it turns up to land.
  const double lambert = std::clamp(v.front ? c - 0.25 * s : 0.25 * s - c, 0.0, 1.0);
  v.light = 0.5 + 0.5 * lambert;
  // The shadow falls on the lower half just below the flap's far edge (below the hinge while
  // the flap is up), longest and darkest while the flap stands out.
  v.shadow_top = v.front ? height / 2 + hinge : v.far_y;
  v.shadow_length = std::min(0.2 * flap * s, height - v.shadow_top);  // and never past the card
  v.shadow_alpha = 0.45 * s;
  return v;
}

// The old card's upper flap falls forward about the hinge, showing the new upper half
// behind it; past the vertical the flap shows its back, the new card's lower half, which
// lands over the old lower half. Everything is a function of the two cards, the progress
// and the digit's scale, so the frames of a fold are the same on every turn.
void FlipDigit::draw_flap(Canvas& canvas, const ImageSet& from, const ImageSet& to, double progress) {
  const double left = x - to.origin_x * xscale;
  const double top = y - to.origin_y * yscale;
  const double w = to.width * xscale, cx = left + w / 2;
  const double gap = to.height * (art::kSplitGap / art::kDigitCardHeight);
  const double half = to.height / 2, hinge = gap / 2;
  const int to_frame = frame_of(to, image_index), from_frame = frame_of(from, image_index);
  const FoldView v = fold_view(progress, w, to.height * yscale, gap * yscale);

  canvas.draw_image_part(&to, to_frame, {0, 0, to.width, half}, left, top, xscale, yscale);
  canvas.draw_image_part(&from, from_frame, {0, half, from.width, from.height - half}, left, top + half * yscale,
                         xscale, yscale);

  // The shadow: bands of black, fading downwards, over whatever colour the card has. One
  // command: its bands are painted in one pass over the rows they cover.
  if (v.shadow_length > 0.5) {
    constexpr int kBands = 12;
    const double band = v.shadow_length / kBands, y0 = top + v.shadow_top;
    uint8_t alphas[kBands];
    for (int i = 0; i < kBands; ++i) {
      const double fade = 1 - (i + 0.5) / kBands;
      alphas[i] = static_cast<uint8_t>(std::lround(255 * v.shadow_alpha * fade * fade));
    }
    canvas.fill_bands({left, y0, w, band}, kBands, {0, 0, 0, 0}, alphas);
  }

  const uint8_t lit = static_cast<uint8_t>(std::lround(255 * v.light));
  const Rgba tint{lit, lit, lit, 255};
  if (v.front) {
    canvas.draw_image_plate(&from, from_frame, {0, 0, from.width, half - hinge}, cx, top + v.far_y, v.far_width,
                            top + v.hinge_y, w, tint);
  } else {
    canvas.draw_image_plate(&to, to_frame, {0, half + hinge, to.width, to.height - half - hinge}, cx,
                            top + v.hinge_y, w, top + v.far_y, v.far_width, tint);
  }
}

void FlipDigit::on_key_down(Key key) {
  if (key != Key::Space) return;
  if (info_->source == S::Weekday) {
    created_value_ = app_.svc.calendar->now().weekday;
    step_ = entry_of(created_value_);
  } else {
    step_ = (step_ + 1) % table_size(info_->table);
  }
  image = table_image(info_->table, step_);
  // The stepped card and the return from it show at once: a flip would hide a one-frame step.
  instant_changes_ = 2;
}

void FlipDigit::on_press() {
  if (member_ == M::AlternativeSecondsOnes) yscale -= 0.1;
}

void AmPmIndicator::on_create() {
  placed_x_ = x;
  xscale = yscale = 0.16;
  image_speed = kAnimationSpeed;
  handles_.look_up(runtime().canvas());
  shading_.update(ShadingFamily::Badge, app_.state);
  entry_ = near(app_.state.count_hour24, 1) ? 1 : 0;
  image = entry_ == 1 ? art::kBadgePm : art::kBadgeAm;
}

void AmPmIndicator::on_update() { shading_.update(ShadingFamily::Badge, app_.state); }

void AmPmIndicator::on_draw(Canvas& canvas) {
  if (near(app_.state.ampm, 1)) {
    handles_.begin(canvas, shading_);
    if (const ImageSet* set = image_set()) canvas.draw_image(set, current_frame(), x, y, xscale, yscale);
    x = placed_x_;
    ShadingHandles::end(canvas);
  }
  select_entry();
}

void AmPmIndicator::select_entry() {
  if (near(app_.state.count_hour24, 0)) entry_ = 0;
  else if (near(app_.state.count_hour24, 1)) entry_ = 1;
  image = entry_ == 1 ? art::kBadgePm : art::kBadgeAm;
}

}  // namespace qv
