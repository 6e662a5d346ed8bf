#include "display/flip_digit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
  shading_.build(info_->family, app_.state);
  if (member_ == M::AlternativeSecondsOnes) pointer_events = kPointerPress;
  flap_total_ = flap_frames(runtime().fps());

  double value = 0;
  if (info_->source == S::Month || info_->source == S::Day || info_->source == S::Weekday) {
    const LocalTime now = app_.svc.calendar->now();
    created_value_ = info_->source == S::Month ? now.month : info_->source == S::Day ? now.day : now.weekday;
    value = created_value_;
  } else if (counts_on_creation(info_->source)) {
    if (info_->pass == H::HourShown) hour_format_pass(app_.state, false);
    value = field_value();
  }
  select(value);
  step_ = entry_of(value);
  shown_ = image;
}

void FlipDigit::on_update() {
  if (member_ == M::SmallSecondsTens) split_flip_colour(app_.state);
  shading_.build(info_->family, app_.state);
}

double FlipDigit::read_source() {
  if (info_->pass != H::None) hour_format_pass(app_.state, false);
  return field_value();
}

double FlipDigit::field_value() const {
  const AppState& st = app_.state;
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
      return;
    }
  } else {
    flap_left_ = 0;
  }
  canvas.draw_image(to, frame_of(*to, image_index), x, y, xscale, yscale);
}

// The flap turns on the card's middle line. In the first half of the turn the old top half
// folds down over the new card's top half; in the second half the new bottom half comes
// down over the old bottom half. A half seen at turn angle t shows cos(t) of its height.
void FlipDigit::draw_flap(Canvas& canvas, const ImageSet& from, const ImageSet& to, double progress) {
  const double left = x - to.origin_x * xscale;
  const double top = y - to.origin_y * yscale;
  const double to_half = to.height / 2, from_half = from.height / 2;
  const double split = top + to_half * yscale;
  const int to_frame = frame_of(to, image_index), from_frame = frame_of(from, image_index);
  const Rect to_top{0, 0, to.width, to_half}, to_bottom{0, to_half, to.width, to_half};
  const Rect from_top{0, 0, from.width, from_half}, from_bottom{0, from_half, from.width, from_half};
  const double fold = std::cos(progress * std::numbers::pi);

  canvas.draw_image_part(&to, to_frame, to_top, left, top, xscale, yscale);
  canvas.draw_image_part(&from, from_frame, from_bottom, left, split, xscale, yscale);
  if (fold > 0) {
    const double ys = yscale * fold;
    canvas.draw_image_part(&from, from_frame, from_top, left, split - from_half * ys, xscale, ys);
  } else if (fold < 0) {
    canvas.draw_image_part(&to, to_frame, to_bottom, left, split, xscale, yscale * -fold);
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
  shading_.build(ShadingFamily::Badge, app_.state);
  entry_ = near(app_.state.count_hour24, 1) ? 1 : 0;
  image = entry_ == 1 ? art::kBadgePm : art::kBadgeAm;
}

void AmPmIndicator::on_update() { shading_.build(ShadingFamily::Badge, app_.state); }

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
