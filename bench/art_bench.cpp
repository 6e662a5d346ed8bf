// Time to draw every image set of the clock screens, as the app does at start-up.
#include <benchmark/benchmark.h>

#include "art/art.h"

namespace {

void BM_ArtBuildAll(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0));
  const std::string font = qv::art::default_digit_font();
  for (auto _ : state) {
    qv::ImageLibrary lib;
    qv::art::build_all(lib, scale, font);
    benchmark::DoNotOptimize(lib);
  }
}
BENCHMARK(BM_ArtBuildAll)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
