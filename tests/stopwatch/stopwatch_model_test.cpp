// The stopwatch and lap-book operations as plain functions on the state record.
#include <gtest/gtest.h>

#include <string>

#include "core/app_state.h"
#include "stopwatch/lap_book.h"
#include "stopwatch/stopwatch_model.h"

namespace qv {
namespace {

// Exercises the stopwatch and lap operations by calling them on a bare AppState and reading its
// fields back. Each test builds its own record with fresh(), so no state passes between tests.
// LapBook is constructed anew for nearly every call because the count, slots and full flag live in
// the AppState, not in the book object. No frame runs here, so the reading stands still unless a
// test or a reset sets it.
AppState fresh() {
  AppState st;
  st.reset_colours();
  st.reset_others(0);
  st.clear_laps();
  return st;
}

TEST(StopwatchModel, EveryTapAdvancesItsImageNumberWhateverTheState) {
  AppState st = fresh();
  stopwatch_start(st);
  stopwatch_start(st);  // start while running: only the image number moves
  EXPECT_EQ(st.stop_buttona, 1);
  EXPECT_EQ(st.stop_B, 2);
  stopwatch_pause(st);
  stopwatch_pause(st);
  EXPECT_EQ(st.stop_C, 2);
  stopwatch_reset(st);
  EXPECT_EQ(st.stop_B, 1);
  EXPECT_EQ(st.stop_A1, 0) << "the start control's image never changes";
}

// Zero and Paused both have stop_buttona at 0, and only the reading separates them: a pause at 0
// stays Zero, while a pause at 12 s and 37.5 hundredths stays Paused.
TEST(StopwatchModel, RunStatesFollowTheTable) {
  struct Row {
    const char* name;
    void (*tap)(AppState&);
    double ss, s;  // reading before the tap
    double buttona;
    StopwatchRun after;
  } rows[] = {
      {"start from zero", stopwatch_start, 0, 0, 0, StopwatchRun::Running},
      {"pause at zero", stopwatch_pause, 0, 0, 0, StopwatchRun::Zero},
      {"reset at zero", stopwatch_reset, 0, 0, 0, StopwatchRun::Zero},
      {"pause while running", stopwatch_pause, 12, 37.5, 1, StopwatchRun::Paused},
      {"reset while running", stopwatch_reset, 12, 37.5, 1, StopwatchRun::Zero},
      {"start while paused", stopwatch_start, 12, 37.5, 0, StopwatchRun::Running},
      {"reset while paused", stopwatch_reset, 12, 37.5, 0, StopwatchRun::Zero},
      {"pause while paused", stopwatch_pause, 12, 37.5, 0, StopwatchRun::Paused},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    AppState st = fresh();
    st.stop_ss = r.ss;
    st.stop_s = r.s;
    st.stop_buttona = r.buttona;
    // Running rows carry a non-zero step, 100 / 60 or about 1.67 hundredths per frame at 60 fps,
    // so the zero expected after a reset proves that the reset cleared it.
    st.stop_countstart = r.buttona > 0 ? 100.0 / 60 : 0;
    r.tap(st);
    EXPECT_EQ(stopwatch_run(st), r.after);
    if (r.tap == stopwatch_reset) {
      EXPECT_EQ(st.stop_ss, 0);
      EXPECT_EQ(st.stop_s, 0);
      EXPECT_EQ(st.stop_countstart, 0) << "the frame's tick must add nothing after a reset";
    } else {
      EXPECT_EQ(st.stop_ss, r.ss) << "start and pause keep the reading";
      EXPECT_EQ(st.stop_s, r.s);
    }
  }
}

TEST(StopwatchModel, ResetLeavesTheLapBookAlone) {
  AppState st = fresh();
  // A lap takes its seconds from the cF_ display field but its hundredths from stop_s, so both are
  // set by hand here.
  st.cF_stop_ss = 7;
  st.stop_s = 12;
  LapBook(st).record();
  stopwatch_reset(st);
  EXPECT_EQ(st.stop_lap, 1);
  EXPECT_EQ(st.stop_ss_lap[1], 7);
  EXPECT_EQ(st.stop_s_lap[1], 12);
}

// Records laps with a reading that names the tap (seconds = tap number).
void tap_laps(AppState& st, int from, int to) {
  for (int t = from; t <= to; ++t) {
    st.cF_stop_hh = t / 3600 % 24;
    st.cF_stop_mm = t / 60 % 60;
    st.cF_stop_ss = t % 60;
    // The quarter is exact in binary, so EXPECT_EQ can compare it directly, and any rounding on
    // the way into a slot would show. Tap 130 gives 2 min, 10 s and 30.25 hundredths.
    st.stop_s = t % 100 + 0.25;
    LapBook(st).record();
  }
}

TEST(LapBook, TapsFillSlotsInOrderAndTheHundredthSetsTheFullFlag) {
  AppState st = fresh();
  // Stopping at 99 first pins the flag to the hundredth lap itself, not to an earlier one.
  tap_laps(st, 1, 99);
  EXPECT_EQ(st.stop_lap, 99);
  EXPECT_EQ(st.abcde, 0);
  tap_laps(st, 100, 100);
  EXPECT_EQ(st.stop_lap, 100);
  EXPECT_EQ(st.abcde, 1);
  for (int n = 1; n <= 100; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(st.stop_ss_lap[n], n % 60);
    EXPECT_EQ(st.stop_mm_lap[n], n / 60 % 60);
    EXPECT_EQ(st.stop_s_lap[n], n % 100 + 0.25) << "hundredths are kept unrounded";
  }
}

TEST(LapBook, LapsBeyondTheHundredthReplaceSlotHundredOnly) {
  AppState st = fresh();
  tap_laps(st, 1, 100);
  tap_laps(st, 101, 130);
  EXPECT_EQ(st.stop_lap, 100);
  EXPECT_EQ(st.abcde, 1);
  EXPECT_EQ(st.stop_ss_lap[100], 130 % 60) << "the last slot holds the latest reading";
  EXPECT_EQ(st.stop_mm_lap[100], 2);
  for (int n = 1; n <= 99; ++n) EXPECT_EQ(st.stop_ss_lap[n], n % 60) << "lap " << n << " lost";
  EXPECT_EQ(lap_count_text(st.stop_lap), "100/100");
}

TEST(LapBook, AClearEmptiesTheCountAndTheNextLapStartsAgainAtSlotOne) {
  struct Row {
    const char* name;
    int before;
  } rows[] = {{"partial", 40}, {"full", 100}, {"overfull", 117}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    AppState st = fresh();
    tap_laps(st, 1, r.before);
    LapBook(st).clear();
    EXPECT_EQ(st.stop_lap, 0);
    // Slot 2 is filled in all three rows and is not touched by the one lap recorded afterwards.
    EXPECT_EQ(st.stop_ss_lap[2], 2) << "a clear leaves the slots";
    EXPECT_EQ(st.abcde, r.before >= 100 ? 1 : 0) << "a clear leaves the flag";
    // Reading 500 stores 20 s, which differs from the 1 s that slot 1 held before, so the
    // overwrite is visible. Recording this lap, not the clear, brings the flag back to 0.
    tap_laps(st, 500, 500);
    EXPECT_EQ(st.stop_lap, 1);
    EXPECT_EQ(st.abcde, 0);
    EXPECT_EQ(st.stop_ss_lap[1], 500 % 60);
    EXPECT_EQ(LapBook(st).count(), 1) << "old higher slots lie beyond the count";
  }
}

TEST(LapBook, ALapAtZeroAndLapsWhilePausedRecordTheReadingAsItIs) {
  AppState st = fresh();
  LapBook(st).record();
  EXPECT_EQ(st.stop_hr_lap[1] + st.stop_mm_lap[1] + st.stop_ss_lap[1] + st.stop_s_lap[1], 0);
  st.cF_stop_hh = 1;
  st.cF_stop_mm = 2;
  st.cF_stop_ss = 3;
  st.stop_s = 44.4;
  // Three identical readings must take three slots, 2 to 4, since repeated laps are not merged.
  for (int i = 0; i < 3; ++i) LapBook(st).record();
  for (int n = 2; n <= 4; ++n) {
    const Lap lap = LapBook(st).slot(n);
    EXPECT_EQ(lap.hours, 1);
    EXPECT_EQ(lap.minutes, 2);
    EXPECT_EQ(lap.seconds, 3);
    EXPECT_EQ(lap.hundredths, 44.4);
  }
}

TEST(LapBook, AnAbsurdCountNeverWritesOutsideTheBook) {
  // The count is a double, and 1e300 fits no integer type, so it has to be bounded before any
  // conversion to an index. Only the range of the resulting count is checked, not which slot was
  // used.
  for (double count : {-5.0, 250.0, 1e300}) {
    SCOPED_TRACE(count);
    AppState st = fresh();
    st.stop_lap = count;
    st.abcde = 0;
    LapBook(st).record();  // must stay inside slots 1..100 (the sanitizers watch)
    EXPECT_GE(LapBook(st).count(), 0);
    EXPECT_LE(LapBook(st).count(), 100);
  }
}

TEST(LapRowText, PiecesAndNumberRules) {
  struct Row {
    int n;
    Lap lap;
    const char* text;
  } rows[] = {
      {3, {0, 1, 5, 47.3}, "3.  0'  1'  5''  4.70"},
      {1, {0, 0, 0, 40.9}, "1.  0'  0'  0''  4"},
      {12, {2, 30, 9, 5}, "12.  2'  30'  9''  0.50"},
      {100, {23, 59, 59, 99.99}, "100.  23'  59'  59''  9.90"},
      {7, {0, 0, 0, 0}, "7.  0'  0'  0''  0"},
      {8, {0, 0, 0, 69.9999999999}, "8.  0'  0'  0''  7"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(lap_row_text(r.n, r.lap), r.text);
  }
  EXPECT_EQ(lap_count_text(7), "7/100");
}

TEST(LapSnapshot, TakesEveryOneOfTheHundredSlotsWithItsRow) {
  AppState st = fresh();
  tap_laps(st, 1, 63);
  LapSnapshot snap;
  snap.take(st);
  EXPECT_EQ(snap.laps[0].seconds, 1);
  // Snapshot arrays start at 0 while slots and printed lap numbers start at 1: index 62 is lap 63,
  // whose seconds are 63 % 60 = 3.
  EXPECT_EQ(snap.laps[62].seconds, 3);
  EXPECT_EQ(snap.rows[62], lap_row_text(63, snap.laps[62]));
  st.stop_ss_lap[1] = 42;
  EXPECT_EQ(snap.laps[0].seconds, 1) << "the snapshot is a copy";
}

}  // namespace
}  // namespace qv
