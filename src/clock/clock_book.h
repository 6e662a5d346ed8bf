// The clock engine's bookkeeping, kept in the app's slot for it.
#pragma once
#include <cstdint>

#include "core/app.h"
#include "platform/calendar.h"

namespace qv {

// Bookkeeping of the clock engine (clock/clock_engine.h) kept beside the state record: it
// is not app state anyone else reads, so it stays out of AppState and its dump.
struct ClockBook {
  bool started = false;  // the accumulator has been phased to the wall clock this run
  // The calendar as the previous clock update read it.
  bool have_last = false;
  LocalTime last_reading;       // the local reading, which the draw holds the count against
  int64_t last_elapsed_ms = 0;  // the calendar's steady clock
  // How late the calendar's readings have lately been, in seconds (learnt from frame steps
  // that came short of 1/F).
  double lateness = 0;
  // The UTC second (since 1970) at which new_ss would be 0 in the offset of the second it
  // shows: new_ss + s / 100 past it is the instant the count stands for, on a scale that
  // daylight-saving changes and the new year do not break.
  double count_zero = 0;
  // The count the last draw broke down into the fields the hourly alerts read.
  bool have_drawn = false;
  double drawn_ss = 0;
  // Steady-clock seconds at which the stopwatch and timer measures count zero.
  double stop_origin = 0;
  double timer_origin = 0;
  // While the stopwatch or the timer counts: the steady-clock second at which its count of
  // the run would read zero (see keep_to_steady in clock_engine.cpp).
  bool stop_counting = false;
  double stop_run_zero = 0;
  bool timer_counting = false;
  double timer_run_zero = 0;
};

inline ClockBook& clock_book(const App& app) { return app.slot<ClockBook>(); }

}  // namespace qv
