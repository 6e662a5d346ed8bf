// The clock engine's bookkeeping, kept in the app's slot for it.
#pragma once
#include <cstdint>

#include "core/app.h"

namespace qv {

// Bookkeeping of the clock engine (clock/clock_engine.h) kept beside the state record: it
// is not app state anyone else reads, so it stays out of AppState and its dump.
struct ClockBook {
  bool started = false;  // the accumulator has been phased to the wall clock this run
  // The calendar as the previous clock update read it.
  bool have_last = false;
  double last_local_seconds = 0;  // local wall time, seconds since 1970 (jumps with local time)
  int64_t last_elapsed_ms = 0;    // the calendar's steady clock
  // Steady-clock seconds at which the stopwatch and timer measures count zero.
  double stop_origin = 0;
  double timer_origin = 0;
};

inline ClockBook& clock_book(const App& app) { return app.slot<ClockBook>(); }

}  // namespace qv
