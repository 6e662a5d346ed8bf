#include "clock/clock_engine.h"

#include <algorithm>
#include <cmath>

#include "clock/alerts.h"
#include "clock/clock_book.h"
#include "clock/control_bar.h"
#include "clock/time_format.h"
#include "core/app.h"
#include "core/suspension.h"
#include "platform/civil.h"

namespace qv {

namespace {

// Seconds between two frames beyond which the frames did not run in between (suspension,
// minimised window, stall) or the wall clock was set.
constexpr double kPauseSeconds = 0.5;
// How far the local reading may move apart from the steady clock between two frames before
// it counts as the wall clock having been set (the two are read together, so only a set
// clock moves them apart).
constexpr double kClockSetSeconds = 0.1;

double elapsed_seconds(int64_t ms) { return static_cast<double>(ms) / 1000.0; }

bool paused_since_last(const ClockBook& book, const ClockReading& r) {
  if (!book.have_last) return true;
  const double local_step = r.local_seconds - book.last_local_seconds;
  const double steady_step = elapsed_seconds(r.elapsed_ms - book.last_elapsed_ms);
  return std::abs(local_step) > kPauseSeconds || steady_step > kPauseSeconds ||
         std::abs(local_step - steady_step) > kClockSetSeconds;
}

void remember(ClockBook& book, const ClockReading& r) {
  book.have_last = true;
  book.last_local_seconds = r.local_seconds;
  book.last_elapsed_ms = r.elapsed_ms;
}

void set_new_ss(App& app, double value) {
  app.state.new_ss = value;
  app.state.imsi = value - app.state.jigum_ss;
}

// Sets s from the wall clock. `pending` is what this frame's tick step will still add
// (100/F inside an update, 0 at a creation), so that s after the frame matches the reading.
// Returns the value s will have after the frame.
double rephase(App& app, const ClockReading& r, double pending) {
  AppState& st = app.state;
  ClockBook& book = clock_book(app);
  const double after = accumulator_phase(r.local.millisecond, app.fps());
  double s = after - pending;
  if (s < -kEpsilon) s += 100;
  if (s < 0) s = 0;
  // The stopwatch and timer measures count the accumulator's progress; moving the
  // accumulator must not read as time gained or lost.
  book.stop_origin -= (s - st.s) / 100;
  book.timer_origin -= (s - st.s) / 100;
  st.s = s;
  return after;
}

void start_at(App& app, const ClockReading& r, double pending) {
  AppState& st = app.state;
  ClockBook& book = clock_book(app);
  const double after = rephase(app, r, pending);
  const bool ticks_now = pending > 0 && st.s + pending > 100 - kEpsilon;
  set_new_ss(app, shown_second(r, after) - (ticks_now ? 1 : 0));
  book.stop_origin = elapsed_seconds(r.elapsed_ms) - st.stop_jigum_ss - (st.s + pending) / 100;
  book.timer_origin = elapsed_seconds(r.elapsed_ms) - st.timer_jigum_ss - (st.s + pending) / 100;
  book.started = true;
}

// The first clock step after frames stopped (suspension, minimised window, stall, a screen
// without a clock) or the wall clock was set. Only the phase of the accumulator is put back on
// the wall clock, so the tick again falls just before each wall-clock second; the seconds
// themselves are made up by the ordinary catch-up: the next draw measures the lag and the
// step it becomes is added at the next ticks.
//
// A wall clock set back is the exception: it is re-based at once, as a lag far below zero
// is. A set back by under two seconds never measures below -2, and would otherwise leave
// the count a second ahead until the next clock screen opens.
void resume_at(App& app, const ClockReading& r, double pending) {
  const ClockBook& book = clock_book(app);
  const bool set_back = book.have_last && (r.local_seconds - book.last_local_seconds) -
                                                  elapsed_seconds(r.elapsed_ms - book.last_elapsed_ms) <
                                              -kClockSetSeconds;
  const double after = rephase(app, r, pending);
  if (set_back) {
    const bool ticks_now = pending > 0 && app.state.s + pending > 100 - kEpsilon;
    set_new_ss(app, shown_second(r, after) - (ticks_now ? 1 : 0));
  }
}

struct CatchUp {
  double& lag;
  double& step;
  double& hold;
  double limit;
};

void evaluate(const CatchUp& c, double fps) {
  if (c.lag < -kEpsilon) {
    c.step = 0;
    c.hold = 0;
  }
  if (c.lag > 0.7) {
    c.step = c.lag;
    c.hold += 1 / fps;
  }
  if (c.hold > c.limit) {
    c.step = 0;
    c.lag = 0;
    c.hold = 0;
  }
}

// Adds `amount` to an accumulator and reports a wrap at 100; F additions of 100/F always
// wrap, and the residue of floating-point addition is dropped.
bool advance(double& acc, double amount) {
  acc += amount;
  if (acc < 100 - kEpsilon) return false;
  acc -= 100;
  if (near(acc, 0)) acc = 0;
  return true;
}

uint32_t colour_of(double v) {
  if (!(v >= 0)) return 0;  // also NaN
  return static_cast<uint32_t>(std::min(v, 16777215.0));
}

}  // namespace

ClockReading read_clock(const App& app) {
  ClockReading r;
  r.local = app.svc.calendar->now();
  const LocalTime& t = r.local;
  r.second_of_year = second_of_year_of(t.year, t.month, t.day, t.hour, t.minute, t.second);
  r.local_seconds = static_cast<double>(days_from_civil(t.year, t.month, t.day)) * 86400 + t.hour * 3600.0 +
                    t.minute * 60.0 + t.second + t.millisecond / 1000.0;
  r.elapsed_ms = app.svc.calendar->elapsed_ms();
  return r;
}

double accumulator_phase(int millisecond, double fps) {
  const int ms = std::clamp(millisecond, 0, 999);
  const double raw = ((ms + kTickLeadMs) % 1000) / 10.0;
  const double step = 100 / fps;
  double s = std::round(raw / step) * step;
  if (s > 100 - kEpsilon) s = 0;
  return s;
}

double shown_second(const ClockReading& r, double s) {
  return std::round(r.second_of_year + (std::clamp(r.local.millisecond, 0, 999) + kTickLeadMs) / 1000.0 - s / 100);
}

void clock_start(App& app) {
  const ClockReading r = read_clock(app);
  app.state.jigum = r.second_of_year;
  start_at(app, r, 0);
  remember(clock_book(app), r);
}

void rebase_clock(App& app, const ClockReading& r) { set_new_ss(app, shown_second(r, app.state.s)); }

void clock_created(App& app, bool rebase) {
  ClockBook& book = clock_book(app);
  if (!book.started) {
    clock_start(app);
    return;
  }
  const ClockReading r = read_clock(app);
  // Back from a screen without a clock: the accumulator is phased first, so that the count
  // re-based on it turns with the wall-clock second from the first frame.
  if (paused_since_last(book, r)) resume_at(app, r, 0);
  remember(book, r);
  if (rebase) rebase_clock(app, r);
}

void unpack_colours(App& app) {
  AppState& st = app.state;
  const Rgba flip = rgba_from_bgr24(colour_of(st.test_flip_color));
  const Rgba number = rgba_from_bgr24(colour_of(st.test_number_color));
  st.test_red = flip.r;
  st.test_green = flip.g;
  st.test_blue = flip.b;
  st.test_red2 = number.r;
  st.test_green2 = number.g;
  st.test_blue2 = number.b;
  st.color_a = st.test_bgc_color;
}

void clock_update(App& app, double& intertime, double x, double y) {
  AppState& st = app.state;
  ClockBook& book = clock_book(app);
  const double fps = app.fps();
  const double per_frame = 100 / fps;

  // 1-3
  st.sound_ontime = kChimeSoundId;
  ltime_step(app);
  if (near(st.timer_countstart, 0)) st.timer_ss = st.timer_plus_hh + st.timer_plus_mm + st.timer_plus_ss;

  // 4: the one calendar read of the frame.
  const ClockReading now = read_clock(app);
  st.jigum = now.second_of_year;
  if (!book.started) {
    start_at(app, now, per_frame);
  } else if (paused_since_last(book, now)) {
    resume_at(app, now, per_frame);
  }
  remember(book, now);

  // 5
  st.check_home_plus += 1 / fps;
  st.stop_check_home_plus += 1 / fps;
  st.timer_check_home_plus += 1 / fps;

  // 6: clock tick. While the stopwatch or the timer runs, its measure takes the catch-up
  // step at that counter's own tick (8, 9) instead, together with the count: the step then
  // stays pending until the count has taken it, where otherwise a suspension was lost
  // whenever the counter's tick fell after the clock tick that settled the measure.
  const bool stop_runs = st.stop_countstart > 0;
  const bool timer_runs = st.timer_countstart > 0;
  if (advance(st.s, per_frame)) {
    st.new_ss += 1 + st.home_plus;
    st.jigum_ss += 1 + st.home_plus;
    st.stop_jigum_ss += 1 + (stop_runs ? 0 : st.stop_home_plus);
    st.timer_jigum_ss += 1 + (timer_runs ? 0 : st.timer_home_plus);
  }

  // 7
  hourly_alerts(app);

  // 8: stopwatch tick.
  if (advance(st.stop_s, st.stop_countstart)) {
    st.stop_ss += 1 + st.stop_home_plus;
    st.stop_jigum_ss += st.stop_home_plus;
  }

  // 9: timer tick. A step larger than the time left ends the count at zero, where the
  // alarm finds it, instead of wrapping to 23:59.
  if (st.timer_countstart > 0) {
    if (advance(st.timer_s, st.timer_countstart)) {
      st.timer_ss = std::max(0.0, st.timer_ss - (1 + st.timer_home_plus));
      st.timer_jigum_ss += st.timer_home_plus;
    }
  }

  // 10, 11
  if (st.timer_countstart > 0) {
    st.timer_plus_hh = 0;
    st.timer_plus_mm = 0;
    st.timer_plus_ss = 0;
  }
  timer_alarm(app);

  // 12: catch-up. A lag far below zero means the wall clock went back (end of daylight
  // saving, the user, a time zone to the west, a new year): no backward step is ever
  // taken, so the count is re-based on the wall clock instead of running ahead of it.
  if (st.homtam < -2) rebase_clock(app, now);
  evaluate({st.homtam, st.home_plus, st.check_home_plus, 1.5}, fps);
  evaluate({st.stop_homtam, st.stop_home_plus, st.stop_check_home_plus, 1.5}, fps);
  evaluate({st.timer_homtam, st.timer_home_plus, st.timer_check_home_plus, 1.1}, fps);

  // 13-15
  ltime_step(app);
  control_bar_step(app, intertime, x, y);
  st.stop_countstart = truthy(st.stop_buttona) ? per_frame : 0;
  st.timer_countstart = truthy(st.timer_buttona) ? per_frame : 0;

  // 16
  colour_picker_step(app);
}

void clock_draw(App& app) {
  AppState& st = app.state;
  const ClockBook& book = clock_book(app);
  time_breakdown(st);
  st.chai = st.jigum - st.imsi;
  st.homtam = st.chai - st.jigum_ss;
  // The stopwatch and timer are measured on the steady clock, so a jump of the local
  // reading never reads as their lag. The measure turns half a second away from the clock
  // tick: in steady running the lag is 0 or -1 and never flickers to 1.
  const double steady = elapsed_seconds(book.last_elapsed_ms);
  st.stop_homtam = std::floor(steady - book.stop_origin - 0.5) - st.stop_jigum_ss;
  st.timer_homtam = std::floor(steady - book.timer_origin - 0.5) - st.timer_jigum_ss;
}

}  // namespace qv
