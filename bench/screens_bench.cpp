// Frame cost of the clock screens at 1280 x 720: update and draw of one frame, against
// the floor of clearing the frame buffer once; an unchanged frame (nothing to rasterise)
// against a full repaint; and one whole seconds flip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/app.h"
#include "display/flip_digit.h"
#include "display/stub_art.h"
#include "headless/fake_services.h"
#include "platform/civil.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"
#include "screens/catalogue.h"
#include "screens/screen_ids.h"

namespace qv {
namespace {

constexpr double kFps = 60;

struct BenchApp {
  FakePlatform platform;
  Canvas canvas{1.0};
  ImageLibrary images;
  Runtime rt{canvas, images, kFps};
  App app{rt, platform.services()};

  explicit BenchApp(const char* screen_id) {
    testing::load_art(images, canvas.render_scale());
    const int64_t days = days_from_civil(2024, 3, 13);
    platform.calendar.set_utc_us((days * 86400 + 10 * 3600 + 20 * 60 + 30) * int64_t{1000000});
    app.state.cF_hh = 10;
    app.state.cF_mm = 20;
    app.state.cF_ss = 30;
    register_screens(app);
    rt.goto_screen(screen_id);
    for (int i = 0; i < 30; ++i) rt.run_frame();  // past every creation-time flip
  }
};

void BM_ClearFrameBuffer(benchmark::State& state) {
  std::vector<Rgba> pixels(size_t(kLogicalWidth) * kLogicalHeight);
  for (auto _ : state) {
    std::memset(pixels.data(), 0, pixels.size() * sizeof(Rgba));
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearFrameBuffer);

// A frame whose picture changed everywhere: update, draw and a full rasterise.
void full_frames(benchmark::State& state, const char* screen_id) {
  BenchApp b(screen_id);
  for (auto _ : state) {
    b.canvas.invalidate();
    benchmark::DoNotOptimize(b.rt.run_frame());
  }
}
void BM_MainRoomFullFrame(benchmark::State& s) { full_frames(s, screen::kMainRoom); }
void BM_SecondsFullFrame(benchmark::State& s) { full_frames(s, screen::kRoomSec); }
void BM_AnalogFullFrame(benchmark::State& s) { full_frames(s, screen::kRoomAnalog); }
BENCHMARK(BM_MainRoomFullFrame);
BENCHMARK(BM_SecondsFullFrame);
BENCHMARK(BM_AnalogFullFrame);

// Most frames of the main clock change nothing: the display list matches the last one.
void BM_MainRoomUnchangedFrame(benchmark::State& state) {
  BenchApp b(screen::kMainRoom);
  for (auto _ : state) benchmark::DoNotOptimize(b.rt.run_frame());
}
BENCHMARK(BM_MainRoomUnchangedFrame);

// One second going by on the seconds screen: every frame of the ones digit's flip.
void BM_SecondsFlip(benchmark::State& state) {
  BenchApp b(screen::kRoomSec);
  const int frames = flap_frames(kFps) + 1;
  for (auto _ : state) {
    AppState& st = b.app.state;
    st.cF_ss = st.cF_ss >= 58 ? 30 : st.cF_ss + 1;
    st.new_ss += 1;
    for (int i = 0; i < frames; ++i) benchmark::DoNotOptimize(b.rt.run_frame());
  }
  state.SetLabel("per flip of " + std::to_string(frames) + " frames");
}
BENCHMARK(BM_SecondsFlip);

}  // namespace
}  // namespace qv

// Every bench/*.cpp links into one executable; main is weak so that files that each bring
// one still link, and the one kept runs every benchmark.
__attribute__((weak)) int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
