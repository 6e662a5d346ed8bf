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

constexpr double kLead = kTickLeadMs / 1000.0;
// No frame shows a second more than this far ahead of its own calendar reading (a frame is
// never on screen before it reads the calendar).
constexpr int kAheadMs = 100;
// The lateness learnt from short frame steps is forgotten this fast (seconds per second), so
// that a burst of late readings does not make the clock distrust the calendar for long.
constexpr double kLatenessDecay = 0.005;
// Readings later than this are not a phone being busy: beyond it the calendar is trusted.
constexpr double kMaxLateness = 0.1;
// How far the count's lead may stray from its window before the phase is moved. Within it
// the count keeps ticking every F frames however the readings jitter; at its edges the
// tick still falls 25 to 75 ms before the wall-clock second (of a reading on time).
constexpr double kPhaseSlack = 0.025;
// The calendar's steady clock reads whole milliseconds: a difference of two readings may
// be this much more than the time between them.
constexpr double kSteadyResolution = 0.001;
// What a move's landing leaves beyond one frame: readings come in whole milliseconds, so a
// count that lands exactly on an edge could be taken for one beyond it.
constexpr double kPhaseMargin = 0.0125;

// The leads (count instant less reading, seconds) the count is let run with, and the lead
// a move of its phase aims at when the reading is on time.
struct LeadBand {
  double lo = 0;
  double hi = 0;
  double aim = 0;
};

// kLead give or take kPhaseSlack, and lower by the readings' lateness. A move by whole
// frames lands within half a frame of its aim, so below about 27 frames per second that
// window cannot hold a landing, and the next reading would move the count back again, and
// again. There a move aims at the middle of a frame (and its margin) placed as near kLead
// as kAheadMs allows, and the count is let run anywhere the second it shows is right:
// no more than kAheadMs ahead of the reading, no more than a frame behind it (and the
// lateness). A move there jumps by much of a second, so none is made that the reading
// does not call for.
LeadBand lead_band(double fps, double lateness) {
  const double frame = 1 / fps;
  const double span = frame + kPhaseMargin;
  if (span <= 2 * kPhaseSlack) return {kLead - kPhaseSlack - lateness, kLead + kPhaseSlack, kLead};
  const double top = std::min(kAheadMs / 1000.0, kLead - kPhaseSlack + span);
  return {-frame - lateness, kAheadMs / 1000.0, top - span / 2};
}

// The lead the count starts with: the band's aim, in whole milliseconds.
int start_lead_ms(double fps) { return static_cast<int>(std::lround(lead_band(fps, 0).aim * 1000)); }

double elapsed_seconds(int64_t ms) { return static_cast<double>(ms) / 1000.0; }

double label_of(const LocalTime& t) { return second_of_year_of(t.year, t.month, t.day, t.hour, t.minute, t.second); }
double utc_of(const LocalTime& t) { return static_cast<double>(utc_ms_of(t)) / 1000.0; }
// The UTC second at which the second of the year of `t` would be 0, in t's offset.
// Its UTC second less its second of the year: 1 January's midnight in t's offset.
double zero_of(const LocalTime& t) {
  return static_cast<double>(days_from_civil(t.year, 1, 1) * 86400 - t.utc_offset_seconds);
}
// The instant the count stands for, UTC seconds.
double count_instant(const App& app) { return clock_book(app).count_zero + app.state.new_ss + app.state.s / 100; }

// A reading is never early, only late: a frame step shorter than 1/F means the previous
// reading was late by at least the shortfall. A longer step says nothing (it may be a pause).
void learn_lateness(ClockBook& book, const ClockReading& r, double fps) {
  book.lateness = std::max(0.0, book.lateness - kLatenessDecay / fps);
  if (!book.have_last) return;
  const double shortfall = 1 / fps - elapsed_seconds(r.elapsed_ms - book.last_elapsed_ms);
  book.lateness = std::clamp(shortfall, book.lateness, kMaxLateness);
}

void remember(ClockBook& book, const ClockReading& r) {
  book.have_last = true;
  book.last_reading = r.local;
  book.last_elapsed_ms = r.elapsed_ms;
}

void set_new_ss(App& app, double value) {
  app.state.new_ss = value;
  app.state.imsi = value - app.state.jigum_ss;
}

// Moves the accumulator to `s`. The stopwatch and timer measures count the accumulator's
// progress; moving it must not read as time gained or lost.
void move_accumulator(App& app, double s) {
  ClockBook& book = clock_book(app);
  book.stop_origin -= (s - app.state.s) / 100;
  book.timer_origin -= (s - app.state.s) / 100;
  app.state.s = s;
}

// `pending` is what this frame's tick step will still add (100/F inside an update, 0 at a
// creation), so that s after the frame matches the reading.
void start_at(App& app, const ClockReading& r, double pending) {
  AppState& st = app.state;
  ClockBook& book = clock_book(app);
  const double after = accumulator_phase(r.local.millisecond, app.fps());
  double s = after - pending;
  if (s < -kEpsilon) s += 100;
  if (s < 0) s = 0;
  move_accumulator(app, s);
  const bool ticks_now = pending > 0 && st.s + pending > 100 - kEpsilon;
  set_new_ss(app, shown_second(r, after, app.fps()) - (ticks_now ? 1 : 0));
  book.count_zero = zero_of(r.local);
  book.stop_origin = elapsed_seconds(r.elapsed_ms) - st.stop_jigum_ss - (st.s + pending) / 100;
  book.timer_origin = elapsed_seconds(r.elapsed_ms) - st.timer_jigum_ss - (st.s + pending) / 100;
  book.started = true;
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

// Seconds a running count has counted since its zero: the stopwatch's reading, the time the
// timer has run down.
double stopwatch_counted(const AppState& st) { return st.stop_ss + st.stop_s / 100; }
double timer_counted(const AppState& st) { return st.timer_s / 100 - st.timer_ss; }

// Carries `seconds` into a hundredths accumulator; returns the whole seconds it passed.
double carry(double& acc, double seconds) {
  const double total = acc + 100 * seconds;
  const double whole = std::floor((total + kEpsilon) / 100);
  acc = total - 100 * whole;
  if (near(acc, 0) || acc < 0) acc = 0;
  return whole;
}

// A running stopwatch or timer counts 100/F a frame, so frames that never ran (a
// suspension, a screen without a clock, a slow phone) are missing from it. Its run is held
// to the steady clock: whatever the count is short of the steady time since its zero, less
// what late readings explain, is added in the frame that finds it, so the first frame after
// a resume shows the time that passed. Never more: a reading is never early, so the count
// is never ahead of the latest reading; short of the time by less than half a frame and
// the clock's resolution, plus what late readings hide. The zero is never moved by the
// readings, so jitter cannot add up. Returns the seconds to add (0 when none are missing).
double keep_to_steady(const ClockBook& book, bool& counting, double& zero, bool counts, double steady,
                      double counted, double fps) {
  if (!counts) {
    counting = false;
    return 0;
  }
  if (!counting) return 0;
  const double missing = steady - zero - counted - book.lateness - kSteadyResolution;
  return missing >= 0.5 / fps ? missing : 0;
}

// From the first frame a count runs, its zero is where the steady clock stands less what it
// has counted (a paused stopwatch goes on from its reading).
void start_run(bool& counting, double& zero, bool counts, double steady, double counted) {
  if (!counts || counting) return;
  counting = true;
  zero = steady - counted;
}

uint32_t colour_of(double v) {
  if (!(v >= 0)) return 0;  // also NaN
  return static_cast<uint32_t>(std::min(v, 16777215.0));
}

}  // namespace

ClockReading read_clock(const App& app) {
  ClockReading r;
  r.local = app.svc.calendar->now();
  r.second_of_year = label_of(r.local);
  r.elapsed_ms = app.svc.calendar->elapsed_ms();
  return r;
}

double accumulator_phase(int millisecond, double fps) {
  const int ms = std::clamp(millisecond, 0, 999);
  const double raw = (((ms + start_lead_ms(fps)) % 1000 + 1000) % 1000) / 10.0;
  const double step = 100 / fps;
  double s = std::round(raw / step) * step;
  if (s > 100 - kEpsilon) s = 0;
  return s;
}

double shown_second(const ClockReading& r, double s, double fps) {
  const int ms = std::clamp(r.local.millisecond, 0, 999);
  return std::round(r.second_of_year + (ms + start_lead_ms(fps)) / 1000.0 - s / 100);
}

void clock_start(App& app) {
  const ClockReading r = read_clock(app);
  app.state.jigum = r.second_of_year;
  start_at(app, r, 0);
  remember(clock_book(app), r);
}

// The rule that keeps the shown second right. The count stands for an instant: the reading
// plus its lead, the seconds it is ahead of the reading. The lead is held in its band
// (lead_band: kLead give or take kPhaseSlack, less the readings' recent lateness, wider at
// low frame rates): a reading is never early, so a larger lead is taken back, and a
// smaller one is more than lateness explains (frames stopped, the clock was set), so it is
// made up at once. The second shown is then the calendar's own label of the count's
// instant, re-based here whenever the tick's +1 is not that label (a pause, a set clock, a
// daylight-saving change, the new year). So the draw never shows a second the calendar
// skips, nor one more than 100 ms ahead of a reading, nor one further behind than the
// readings are late (and, below about 27 frames per second, a frame).
void follow_calendar(App& app, const LocalTime& r, bool rebase) {
  AppState& st = app.state;
  ClockBook& book = clock_book(app);
  const double frame = 1 / app.fps();
  const double step = 100 / app.fps();

  const double reading = utc_of(r);
  const double lead = count_instant(app) - reading;
  const LeadBand band = lead_band(app.fps(), book.lateness);
  double frames = 0;
  if (lead > band.hi) {
    frames = -std::round((lead - band.aim) / frame);
  } else if (lead < band.lo) {
    // Taken as a reading as late as they have lately been.
    frames = std::round((band.aim - book.lateness - lead) / frame);
  }
  const double new_lead = lead + frames * frame;
  double s = st.s + frames * step;
  // Taken back over the start of the shown second: while that second began no more than
  // kAheadMs after the reading, the count waits at its start rather than show the second
  // before it again.
  const bool hold = s < -kEpsilon && book.count_zero + st.new_ss <= reading + kAheadMs / 1000.0;
  if (hold) {
    move_accumulator(app, 0);
    return;
  }
  s -= 100 * std::floor((s + kEpsilon) / 100);
  s = std::round(s / step) * step;
  if (s > 100 - kEpsilon) s = 0;
  move_accumulator(app, s);
  // The label is taken in the middle of the count's second, safely inside it: half a frame
  // past the count's instant can be the next second, where half a frame is less than the
  // calendar's millisecond, or where F is not whole and the second's last frame starts
  // less than half a frame before its end.
  const LocalTime at = app.svc.calendar->later(r, std::llround((new_lead - s / 100 + 0.5) * 1000));
  const double label = label_of(at);
  book.count_zero = zero_of(at);
  if (label != st.new_ss) {
    set_new_ss(app, label);
    // The gap is closed: no catch-up step is left to make it up again.
    st.home_plus = 0;
  } else if (rebase) {
    set_new_ss(app, label);
  }
}

void clock_created(App& app, bool rebase) {
  ClockBook& book = clock_book(app);
  if (!book.started) {
    clock_start(app);
    return;
  }
  const ClockReading r = read_clock(app);
  remember(book, r);
  if (rebase) follow_calendar(app, r.local, true);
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

void clock_update(App& app, double& intertime, double x, double y, bool with_bar) {
  AppState& st = app.state;
  ClockBook& book = clock_book(app);
  const double fps = app.fps();
  const double per_frame = 100 / fps;

  // The one calendar read of the frame, for the suspension measure's steps too.
  const ClockReading now = read_clock(app);

  // 1-3
  st.sound_ontime = kChimeSoundId;
  ltime_step(app, now.local);
  if (near(st.timer_countstart, 0)) st.timer_ss = st.timer_plus_hh + st.timer_plus_mm + st.timer_plus_ss;

  // 4
  st.jigum = now.second_of_year;
  if (!book.started) {
    start_at(app, now, per_frame);
  } else {
    learn_lateness(book, now, fps);
  }
  remember(book, now);

  // 5
  st.check_home_plus += 1 / fps;
  st.stop_check_home_plus += 1 / fps;
  st.timer_check_home_plus += 1 / fps;

  // 6: clock tick. The stopwatch and timer measures take their steps here; the counts
  // themselves never do (8, 9): a running count has made up a suspension in the frame that
  // found it, and a stopped one missed nothing.
  const double leaving = st.new_ss;
  if (advance(st.s, per_frame)) {
    // Where F is not whole, F steps of 100/F overshoot 100 by less than a step: the tick
    // still starts the second at 0, on the frame grid, where the hourly alerts look for it.
    // The draw puts the phase right should the count drift.
    if (st.s < per_frame - kEpsilon) move_accumulator(app, 0);
    st.new_ss += 1 + st.home_plus;
    st.jigum_ss += 1 + st.home_plus;
    st.stop_jigum_ss += 1 + st.stop_home_plus;
    st.timer_jigum_ss += 1 + st.timer_home_plus;
  }

  // 7. After frames stopped, the fields the alerts read are the count's from before the
  // pause: a tick now does not move the display on from them. Nor does one that leaves a
  // count no draw has shown (the first update of a run, when the fields still hold their
  // start values, or a count re-based since).
  const LeadBand band = lead_band(fps, book.lateness);
  const double lead = count_instant(app) - utc_of(now.local);
  const bool stale = lead >= band.hi + 1 - kPhaseSlack || lead <= band.lo - (1 - kPhaseSlack);
  const bool unshown = !book.have_drawn || book.drawn_ss != leaving;
  if (stale || unshown) {
    st.sori_a = 0;
  } else {
    hourly_alerts(app);
  }

  // 8: stopwatch tick.
  const double steady = elapsed_seconds(now.elapsed_ms);
  if (advance(st.stop_s, st.stop_countstart)) st.stop_ss += 1;
  const double stop_missing = keep_to_steady(book, book.stop_counting, book.stop_run_zero, st.stop_countstart > 0,
                                             steady, stopwatch_counted(st), fps);
  if (stop_missing > 0) st.stop_ss += carry(st.stop_s, stop_missing);

  // 9: timer tick. Time missed beyond the time left ends the count at zero, where the alarm
  // finds it, instead of wrapping to 23:59.
  if (st.timer_countstart > 0) {
    if (advance(st.timer_s, st.timer_countstart)) st.timer_ss = std::max(0.0, st.timer_ss - 1);
    const double timer_missing = keep_to_steady(book, book.timer_counting, book.timer_run_zero, true, steady,
                                                timer_counted(st), fps);
    if (timer_missing > 0) {
      st.timer_ss -= carry(st.timer_s, timer_missing);
      if (st.timer_ss < kEpsilon) st.timer_ss = 0, st.timer_s = 0;
    }
  } else {
    book.timer_counting = false;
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
  if (st.homtam < -2) follow_calendar(app, now.local, true);
  evaluate({st.homtam, st.home_plus, st.check_home_plus, 1.5}, fps);
  evaluate({st.stop_homtam, st.stop_home_plus, st.stop_check_home_plus, 1.5}, fps);
  evaluate({st.timer_homtam, st.timer_home_plus, st.timer_check_home_plus, 1.1}, fps);

  // 13-15
  ltime_step(app, now.local);
  if (with_bar) control_bar_step(app, intertime, x, y);
  st.stop_countstart = truthy(st.stop_buttona) ? per_frame : 0;
  st.timer_countstart = truthy(st.timer_buttona) ? per_frame : 0;
  start_run(book.stop_counting, book.stop_run_zero, st.stop_countstart > 0, steady, stopwatch_counted(st));
  start_run(book.timer_counting, book.timer_run_zero, st.timer_countstart > 0, steady, timer_counted(st));

  // 16
  colour_picker_step(app);
}

void clock_draw(App& app) {
  AppState& st = app.state;
  ClockBook& book = clock_book(app);
  if (book.have_last) follow_calendar(app, book.last_reading, false);
  time_breakdown(st);
  book.have_drawn = true;
  book.drawn_ss = st.new_ss;
  st.chai = st.jigum - st.imsi;
  // The count was just put on the calendar, so a positive lag is only the reading's second
  // running ahead of a count that ticks on the earliest readings: no time was missed, and
  // a step for it would be a second too many.
  st.homtam = std::min(st.chai - st.jigum_ss, 0.0);
  // The stopwatch and timer are measured on the steady clock, so a jump of the local
  // reading never reads as their lag. The measure turns half a second away from the clock
  // tick: in steady running the lag is 0 or -1 and never flickers to 1.
  const double steady = elapsed_seconds(book.last_elapsed_ms);
  st.stop_homtam = std::floor(steady - book.stop_origin - 0.5) - st.stop_jigum_ss;
  st.timer_homtam = std::floor(steady - book.timer_origin - 0.5) - st.timer_jigum_ss;
}

}  // namespace qv
