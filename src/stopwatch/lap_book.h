// The lap book: 100 slots of stopwatch readings, their count and the full flag, kept in
// the state record (only in memory: every run starts with an empty book).
#pragma once
#include <array>
#include <string>

#include "core/app_state.h"

namespace qv {

// One recorded reading: the stopwatch's displayed fields and its hundredths, unrounded.
struct Lap {
  double hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

// A view of the lap fields of one state record.
class LapBook {
 public:
  explicit LapBook(AppState& st) : st_(st) {}

  // Valid slots are 1..count(); an out-of-range count reads as the nearest of 0..100.
  int count() const;
  bool full() const { return truthy(st_.abcde); }
  // Slot n, 1..100.
  Lap slot(int n) const;

  // Records the reading of the last completed frame into the next slot; once the book is
  // full every further lap replaces slot 100.
  void record();
  // Empties the count only: the slots and the full flag stay, and the next lap clears the
  // flag and goes into slot 1.
  void clear();

 private:
  AppState& st_;
};

// The laps as the lap list holds them: entry i is lap i + 1, with the row text of each.
struct LapSnapshot {
  std::array<Lap, kLapSlots> laps{};
  std::array<std::string, kLapSlots> rows;
  void take(const AppState& st);
};

// "3.  0'  1'  5''  4.70": the lap number, hours, minutes, seconds and the whole
// hundredths divided by 10 (47.3 hundredths read 4.70, 40.9 read 4, 5 read 0.50).
std::string lap_row_text(int n, const Lap& lap);

// The stopwatch screen's lap count: "7/100".
std::string lap_count_text(double stop_lap);

}  // namespace qv
