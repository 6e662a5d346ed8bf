// The per-frame counting of the clock, the stopwatch and the timer, with catch-up.
//
// The counts are not read from the calendar each frame: the hundredths accumulators gain
// 100/F per frame and tick a second at 100. The calendar phases the clock's accumulator and
// checks the count before every draw: where they disagree the count is moved to the
// calendar at once (follow_calendar). A running stopwatch or timer is held to the steady
// clock: time its frames missed is added in the frame that finds it. Their catch-up measures
// (stop_homtam, timer_homtam and their steps) are kept too, on the steady clock.
#pragma once
#include <cstdint>

#include "platform/calendar.h"

namespace qv {

class App;

// The clock ticks this long before each wall-clock second and shows the second about to
// begin, so that, once the frame is on screen, the digits turn with the second rather than
// after it. With the accumulator on the frame grid, 50 ms makes the turn fall between about
// 30 and 90 ms before the second at 30 and 60 frames per second. Below about 27 frames per
// second whole frames cannot keep the turn that close: there the turn falls within a frame
// either side of the second, never more than 100 ms before it.
inline constexpr int kTickLeadMs = 50;

// One read of the calendar.
struct ClockReading {
  LocalTime local;
  double second_of_year = 0;  // whole seconds since 1 January 00:00:00 local time
  int64_t elapsed_ms = 0;     // the calendar's steady clock
};
ClockReading read_clock(const App& app);

// The accumulator value that goes with the wall-clock millisecond: the fraction of the
// shown second that has passed, rounded to a whole number of frames so that a tick leaves
// the accumulator at exactly 0 (the hourly alerts test for that).
double accumulator_phase(int millisecond, double fps);

// The clock count to show at a reading when the accumulator holds `s`.
double shown_second(const ClockReading& r, double s, double fps);

// Phases the accumulator to the wall clock and starts the clock, stopwatch and timer
// measures. Start-up runs it once after the state record has its start values; the first
// clock component to be created runs it when start-up has not.
void clock_start(App& app);

// Holds the count to the calendar reading `r` (see the rule in clock_engine.cpp): moves the
// accumulator's phase back into its window and, where the second shown is not the
// calendar's, re-bases new_ss (moving imsi with it). With `rebase`, new_ss is set (and imsi
// moved) even when it is already right.
void follow_calendar(App& app, const LocalTime& r, bool rebase);

// A clock component's creation: the first of the run starts the clock (clock_start); a later
// one, when `rebase`, re-bases the count on the calendar.
void clock_created(App& app, bool rebase);

// The clock component's update (the sixteen steps) and draw. `intertime` is its control-bar
// idle counter and (x, y) its position. Without `with_bar` step 14 is left out: a screen
// whose bar is its own (the lap list's) is not given the clock screens' bar too.
void clock_update(App& app, double& intertime, double x, double y, bool with_bar = true);
void clock_draw(App& app);

// Copies the applied colours into the channel fields the digit shading reads.
void unpack_colours(App& app);

}  // namespace qv
