// One million frames of steady running at 60 frames per second with a clock screen: the
// time per frame, and whether the clock stayed exactly in step with the wall clock.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "support/clock_rig.h"

namespace qv::clocktest {
namespace {

// Resident memory of this process in KiB (0 where /proc is missing).
double resident_kib() {
  long pages_total = 0, pages_resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  const int n = std::fscanf(f, "%ld %ld", &pages_total, &pages_resident);
  std::fclose(f);
  return n == 2 ? static_cast<double>(pages_resident) * 4 : 0;
}

void BM_ClockMillionFramesAt60(benchmark::State& state) {
  constexpr int kFrames = 1000000;
  const int64_t start = utc_us_of(2026, 3, 28, 23, 0, 0, 777);
  for (auto _ : state) {
    ClockRig rig(60, start, std::nullopt, 42);
    rig.max_late_us = 20000;
    rig.open("clock");
    const double first = rig.state().new_ss;
    int64_t out_of_step = 0;
    int64_t steps_taken = 0;
    double warm_kib = 0;
    for (int i = 0; i < kFrames; ++i) {
      if (i == 10000) warm_kib = resident_kib();
      rig.frame();
      if (!rig.in_step()) ++out_of_step;
      steps_taken += rig.state().home_plus != 0;
    }
    const AppState& st = rig.state();
    state.counters["frames_out_of_step"] = static_cast<double>(out_of_step);
    state.counters["frames_with_catch_up_step"] = static_cast<double>(steps_taken);
    // 1e6 frames at 60 per second: 16666 whole seconds and 40 frames.
    state.counters["count_error_s"] = st.new_ss - first - (st.jigum_ss);
    state.counters["seconds_counted"] = st.jigum_ss;
    state.counters["lag_now"] = st.homtam;
    // Memory stays flat: growth of the resident set after the first 10,000 frames.
    state.counters["rss_growth_kib"] = resident_kib() - warm_kib;
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ClockMillionFramesAt60)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qv::clocktest
