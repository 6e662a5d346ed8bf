// Frame cost of the clock screens at 1280 x 720: update and draw of one frame, against
// the floor of writing every pixel of the frame once; an unchanged frame (nothing to
// rasterise) against a full repaint; and one whole seconds flip. The counters give the
// ratios directly: x_memset is a frame's time over one memset of the canvas, pct_of_full an
// unchanged frame's share of a full one, dirty_pct the share of the screen a flip repaints.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "art/art.h"
#include "core/app.h"
#include "display/flip_digit.h"
#include "headless/fake_services.h"
#include "platform/civil.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"
#include "screens/catalogue.h"
#include "screens/settings_menu.h"
#include "core/screen_ids.h"

namespace qv {
namespace {

constexpr double kFps = 60;
using Clock = std::chrono::steady_clock;

struct BenchApp {
  FakePlatform platform;
  Canvas canvas{1.0};
  ImageLibrary images;
  Runtime rt{canvas, images, kFps};
  App app{rt, platform.services()};

  explicit BenchApp(const char* screen_id) {
    art::build_all(images, canvas.render_scale());
    const int64_t days = days_from_civil(2024, 3, 13);
    platform.calendar.set_utc_us((days * 86400 + 10 * 3600 + 20 * 60 + 30) * int64_t{1000000});
    app.state.cF_hh = 10;
    app.state.cF_mm = 20;
    app.state.cF_ss = 30;
    register_screens(app);
    rt.goto_screen(screen_id);
    for (int i = 0; i < 30; ++i) rt.run_frame();  // past every creation-time flip
  }

  // A frame whose picture is redrawn whole, the art already shaded and scaled.
  bool full_frame() {
    canvas.repaint_all();
    return rt.run_frame();
  }
};

// Best time in nanoseconds of `batch` runs of `fn`, over a few tries: the reference the
// ratios are taken against, measured in the benchmark that reports them.
template <class Fn>
double best_ns(Fn&& fn, int batch) {
  double best = 1e300;
  for (int k = 0; k < 7; ++k) {
    const auto t0 = Clock::now();
    for (int i = 0; i < batch; ++i) fn();
    best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / batch);
  }
  return best;
}

std::vector<Rgba>& frame_pixels() {
  static std::vector<Rgba> pixels(size_t(kLogicalWidth) * kLogicalHeight);
  return pixels;
}
void clear_pixels() {
  std::vector<Rgba>& pixels = frame_pixels();
  std::memset(static_cast<void*>(pixels.data()), 0, pixels.size() * sizeof(Rgba));
  benchmark::DoNotOptimize(pixels.data());
  benchmark::ClobberMemory();
}
double memset_ns() { return best_ns(clear_pixels, 50); }

// Mean time of one iteration of the loop just run.
struct LoopTimer {
  Clock::time_point start = Clock::now();
  double per_iteration_ns(const benchmark::State& state) const {
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    return state.iterations() > 0 ? ns / double(state.iterations()) : 0;
  }
};

void BM_ClearFrameBuffer(benchmark::State& state) {
  for (auto _ : state) clear_pixels();
}
BENCHMARK(BM_ClearFrameBuffer)->Unit(benchmark::kMicrosecond);

// A frame whose picture changed everywhere: update, draw and a full rasterise.
void full_frames(benchmark::State& state, const char* screen_id) {
  BenchApp b(screen_id);
  const double floor_ns = memset_ns();
  b.full_frame();
  LoopTimer timer;
  for (auto _ : state) benchmark::DoNotOptimize(b.full_frame());
  state.counters["x_memset"] = timer.per_iteration_ns(state) / floor_ns;
}
void BM_MainRoomFullFrame(benchmark::State& s) { full_frames(s, screen::kMainRoom); }
void BM_SecondsFullFrame(benchmark::State& s) { full_frames(s, screen::kRoomSec); }
void BM_AnalogFullFrame(benchmark::State& s) { full_frames(s, screen::kRoomAnalog); }
BENCHMARK(BM_MainRoomFullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SecondsFullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalogFullFrame)->Unit(benchmark::kMicrosecond);

// The first frame after the art is replaced: every texture shaded and scaled again.
void BM_MainRoomColdFrame(benchmark::State& state) {
  BenchApp b(screen::kMainRoom);
  const double floor_ns = memset_ns();
  LoopTimer timer;
  for (auto _ : state) {
    b.canvas.invalidate();
    benchmark::DoNotOptimize(b.rt.run_frame());
  }
  state.counters["x_memset"] = timer.per_iteration_ns(state) / floor_ns;
}
BENCHMARK(BM_MainRoomColdFrame)->Unit(benchmark::kMicrosecond);

// Most frames of the main clock change nothing: the display list matches the last one.
void BM_MainRoomUnchangedFrame(benchmark::State& state) {
  BenchApp b(screen::kMainRoom);
  const double full_ns = best_ns([&] { b.full_frame(); }, 20);
  b.rt.run_frame();
  LoopTimer timer;
  for (auto _ : state) benchmark::DoNotOptimize(b.rt.run_frame());
  state.counters["pct_of_full"] = 100 * timer.per_iteration_ns(state) / full_ns;
}
BENCHMARK(BM_MainRoomUnchangedFrame);

// The same still clock while the mode bar is up (the first seconds after a touch): the
// bar's buttons stand still too, so the frame stays one that draws nothing new.
void BM_MainRoomBarUpUnchangedFrame(benchmark::State& state) {
  BenchApp b(screen::kMainRoom);
  b.app.state.button_react = 1;
  b.app.state.a = 1;  // the idle timeout disarmed: the bar stays for the whole run
  for (int i = 0; i < 60; ++i) b.rt.run_frame();
  const uint64_t rasterised = b.canvas.rasterised_frames();
  for (auto _ : state) benchmark::DoNotOptimize(b.rt.run_frame());
  state.counters["rasterised"] = static_cast<double>(b.canvas.rasterised_frames() - rasterised);
}
BENCHMARK(BM_MainRoomBarUpUnchangedFrame);

// One second going by on the seconds screen: every frame of the ones digit's flip.
void BM_SecondsFlip(benchmark::State& state) {
  BenchApp b(screen::kRoomSec);
  const double floor_ns = memset_ns();
  const int frames = flap_frames(kFps) + 1;
  const double screen_area = double(b.canvas.pixel_width()) * b.canvas.pixel_height();
  double dirty_area = 0;
  LoopTimer timer;
  for (auto _ : state) {
    // The count follows the calendar: a second later on it, the seconds digit turns.
    b.platform.calendar.advance_us(1000000);
    for (int i = 0; i < frames; ++i) {
      benchmark::DoNotOptimize(b.rt.run_frame());
      for (const PixelBox& box : b.canvas.dirty_rects()) dirty_area += double(box.area());
    }
  }
  const double per_frame_ns = timer.per_iteration_ns(state) / frames;
  const double n = double(state.iterations()) * frames;
  state.counters["frame_x_memset"] = per_frame_ns / floor_ns;
  state.counters["dirty_pct"] = n > 0 ? 100 * dirty_area / (n * screen_area) : 0;
  state.SetLabel("per flip of " + std::to_string(frames) + " frames");
}
BENCHMARK(BM_SecondsFlip)->Unit(benchmark::kMicrosecond);

// A minute going by on the main clock: every frame of the large ones digit's fold.
void BM_MainRoomMinuteFlip(benchmark::State& state) {
  BenchApp b(screen::kMainRoom);
  const double floor_ns = memset_ns();
  const int frames = flap_frames(kFps) + 1;
  const double screen_area = double(b.canvas.pixel_width()) * b.canvas.pixel_height();
  double dirty_area = 0;
  LoopTimer timer;
  for (auto _ : state) {
    b.platform.calendar.advance_us(60 * 1000000);
    for (int i = 0; i < frames; ++i) {
      benchmark::DoNotOptimize(b.rt.run_frame());
      for (const PixelBox& box : b.canvas.dirty_rects()) dirty_area += double(box.area());
    }
  }
  const double n = double(state.iterations()) * frames;
  state.counters["frame_x_memset"] = timer.per_iteration_ns(state) / frames / floor_ns;
  state.counters["dirty_pct"] = n > 0 ? 100 * dirty_area / (n * screen_area) : 0;
  state.SetLabel("per flip of " + std::to_string(frames) + " frames");
}
BENCHMARK(BM_MainRoomMinuteFlip)->Unit(benchmark::kMicrosecond);

// The settings menu opening and closing over the main clock, a press on the menu button
// every frame: each frame builds or takes down the overlay and repaints half the screen or
// more (the shade). x_main_full is a frame's time over a full main_room frame.
void BM_MenuOpenClose(benchmark::State& state) {
  BenchApp b(screen::kMainRoom);
  const double full_ns = best_ns([&] { b.full_frame(); }, 20);
  const Component* button = b.rt.first<SettingsMenu>();
  if (button == nullptr) {
    state.SkipWithError("no menu button on main_room");
    return;
  }
  const Rect a = button->touch_area();
  const double x = a.left + a.w / 2, y = a.top + a.h / 2;
  b.app.state.a = 1;  // the bar stays up however long the benchmark runs
  LoopTimer timer;
  for (auto _ : state) {
    b.rt.queue_pointer({PointerEvent::Kind::Press, x, y});
    b.rt.queue_pointer({PointerEvent::Kind::Release, x, y});
    benchmark::DoNotOptimize(b.rt.run_frame());
  }
  state.counters["x_main_full"] = timer.per_iteration_ns(state) / full_ns;
}
BENCHMARK(BM_MenuOpenClose)->Unit(benchmark::kMicrosecond);

// An open menu left alone: nothing on it changes, so nothing is rasterised.
void BM_MenuOpenUnchangedFrame(benchmark::State& state) {
  BenchApp b(screen::kMainRoom);
  const double full_ns = best_ns([&] { b.full_frame(); }, 20);
  b.app.state.a = 1;
  b.app.state.menu_creat = 1;
  for (int i = 0; i < 3; ++i) b.rt.run_frame();
  const uint64_t rasterised = b.canvas.rasterised_frames();
  LoopTimer timer;
  for (auto _ : state) benchmark::DoNotOptimize(b.rt.run_frame());
  state.counters["pct_of_full"] = 100 * timer.per_iteration_ns(state) / full_ns;
  state.counters["rasterised"] = static_cast<double>(b.canvas.rasterised_frames() - rasterised);
}
BENCHMARK(BM_MenuOpenUnchangedFrame);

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
