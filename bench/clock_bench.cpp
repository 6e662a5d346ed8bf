// One million frames of steady running at 60 frames per second with a clock screen: the
// time per frame, and whether the clock stayed exactly in step with the wall clock.
#include <benchmark/benchmark.h>

#include "clock/clock_rig.h"

namespace qv::clocktest {
namespace {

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
    for (int i = 0; i < kFrames; ++i) {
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
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ClockMillionFramesAt60)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qv::clocktest
