// Picking a colour: a finger moving over the hue/saturation square (and the value bar) of
// color_room, a new colour every frame. Each frame writes the pending colour, reshades the
// two sample digits and repaints the cursor, the bar and the digits; the square itself is
// art built once per render scale. x_main_full is a frame's time over a full main_room frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "art/art.h"
#include "core/app.h"
#include "core/screen_ids.h"
#include "display/flip_digit.h"
#include "headless/fake_services.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"
#include "screens/catalogue.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

struct PickApp {
  FakePlatform platform;
  Canvas canvas{1.0};
  ImageLibrary images;
  Runtime rt{canvas, images, 60};
  App app{rt, platform.services()};

  explicit PickApp(const char* screen_id) {
    art::build_all(images, canvas.render_scale());
    register_screens(app);
    rt.goto_screen(screen_id);
    for (int i = 0; i < 30; ++i) rt.run_frame();
  }
};

double full_main_frame_ns() {
  PickApp b(screen::kMainRoom);
  double best = 1e300;
  for (int k = 0; k < 5; ++k) {
    const auto t0 = Clock::now();
    for (int i = 0; i < 20; ++i) {
      b.canvas.repaint_all();
      b.rt.run_frame();
    }
    best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / 20);
  }
  return best;
}

// `at(i)` is where the finger is in frame i, inside the left picker.
template <class Path>
void picking(benchmark::State& state, Path at, bool samples = true) {
  const double full_ns = full_main_frame_ns();
  PickApp b(screen::kColorRoom);
  if (!samples) b.rt.destroy_all<FlipDigit>();
  const auto [x0, y0] = at(0);
  b.rt.queue_pointer({PointerEvent::Kind::Press, x0, y0});
  b.rt.run_frame();
  int i = 1;
  const auto t0 = Clock::now();
  for (auto _ : state) {
    const auto [x, y] = at(i++);
    b.rt.queue_pointer({PointerEvent::Kind::Move, x, y});
    benchmark::DoNotOptimize(b.rt.run_frame());
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  state.counters["x_main_full"] = state.iterations() > 0 ? ns / double(state.iterations()) / full_ns : 0;
}

struct Point {
  double x, y;
};

void BM_PickOnTheSquare(benchmark::State& state) {
  picking(state, [](int i) { return Point{10.0 + (i * 7) % 340, 190.0 + (i * 3) % 340}; });
}
BENCHMARK(BM_PickOnTheSquare)->Unit(benchmark::kMicrosecond);

void BM_PickOnTheValueBar(benchmark::State& state) {
  picking(state, [](int i) { return Point{400, 190.0 + (i * 5) % 340}; });
}
BENCHMARK(BM_PickOnTheValueBar)->Unit(benchmark::kMicrosecond);

// The same finger with the sample digits taken away: the picker's own share, the rest
// being the two digits reshaded (and rescaled) for every new colour.
void BM_PickOnTheSquareWithoutSamples(benchmark::State& state) {
  picking(state, [](int i) { return Point{10.0 + (i * 7) % 340, 190.0 + (i * 3) % 340}; }, false);
}
BENCHMARK(BM_PickOnTheSquareWithoutSamples)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
