// The clock at phone density: render scales 1, 2 and 3 (the argument). Each benchmark
// reports its ratios against a reference measured in the same run:
//   flip_pct_of_full  a flip frame's mean time over a full frame of the same screen, in %
//   flip_pct_median   the same with both sides taken as medians: each flip frame's median
//                     over the iterations (the same frame of each flip), their mean, over
//                     the median full frame. A host that stalls the process now and then
//                     adds its stalls to the mean flip frame but not to the best full
//                     frame; this figure shows the work without them
//   first_pct_median  the first flip frame alone, as flip_pct_median takes it. It reads
//                     what the still frames before it left alone (the art, the plates, the
//                     pixels of its box), from the outer caches or memory; the frames after
//                     it find most of that in the nearer ones
//   worst_flip_ms     the slowest flip frame seen
//   x_memset          a full frame over one memset of the canvas
//   dirty_pct         the share of the screen a flip frame repaints
// The fake calendar moves with the frames, so seconds and minutes go by as on a phone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/common/house_banner.h"
#include "art/art.h"
#include "core/app.h"
#include "core/screen_ids.h"
#include "headless/fake_services.h"
#include "platform/civil.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"
#include "screens/catalogue.h"

namespace qv {
namespace {

constexpr int kFps = 60;
using Clock = std::chrono::steady_clock;

double since_ns(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

struct PhoneApp {
  FakePlatform platform;
  Canvas canvas;
  ImageLibrary images;
  Runtime rt{canvas, images, kFps};
  std::unique_ptr<LocalBannerService> banner;
  App app{rt, platform.services()};

  // At 10:20:30 on a weekday; the control bar is left to hide on its own unless `bar`.
  // All the art is built, unless `as_frontend`: then what a frontend holds, the first
  // screen's and what it draws ahead within its budget.
  PhoneApp(const char* screen_id, double scale, bool bar = false, bool as_frontend = false) : canvas(scale) {
    if (as_frontend) {
      art::build_first(images, canvas.render_scale(), art::default_digit_font(), true);
      while (images.bytes() < art::kArtAheadBudget && images.build_pending()) {
      }
    } else {
      art::build_all(images, canvas.render_scale());
    }
    const int64_t days = days_from_civil(2024, 3, 13);
    platform.calendar.set_utc_us((days * 86400 + 10 * 3600 + 20 * 60 + 30) * int64_t{1000000});
    if (bar) {
      banner = std::make_unique<LocalBannerService>(rt);
      platform.banner.display = banner.get();
    }
    register_screens(app);
    rt.goto_screen(screen_id);
    if (bar) {
      app.state.a = 1;  // the bar stays up however long the benchmark runs
      banner->add("house", 1);
      banner->move((kLogicalWidth - LocalBannerService::kWidth) / 2, kLogicalHeight - LocalBannerService::kHeight);
    }
    // Past the creation-time flips and (without `bar`) the bar's idle timeout.
    for (int i = 0; i < 12 * kFps; ++i) frame();
  }
  ~PhoneApp() { platform.banner.display = nullptr; }

  bool frame() {
    platform.calendar.advance_us(1000000 / kFps);
    return rt.run_frame();
  }
  // A frame whose picture is redrawn whole, the art already shaded and scaled.
  void full_frame() {
    canvas.repaint_all();
    frame();
  }
};

// The mean time of `batch` calls, in each of five batches, sorted.
template <class Fn>
std::vector<double> batch_ns(Fn&& fn, int batch) {
  std::vector<double> out;
  for (int k = 0; k < 5; ++k) {
    const auto t0 = Clock::now();
    for (int i = 0; i < batch; ++i) fn();
    out.push_back(since_ns(t0) / batch);
  }
  std::sort(out.begin(), out.end());
  return out;
}

template <class Fn>
double best_ns(Fn&& fn, int batch) {
  return batch_ns(fn, batch).front();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double memset_ns(const Canvas& canvas) {
  std::vector<Rgba> px(size_t(canvas.pixel_width()) * size_t(canvas.pixel_height()));
  return best_ns(
      [&] {
        std::memset(static_cast<void*>(px.data()), 0, px.size() * sizeof(Rgba));
        benchmark::DoNotOptimize(px.data());
        benchmark::ClobberMemory();
      },
      20);
}

// `seconds` of frames per iteration; frames that repaint anything count as flip frames.
void flips(benchmark::State& state, const char* screen_id, int seconds) {
  PhoneApp b(screen_id, double(state.range(0)));
  const std::vector<double> full = batch_ns([&] { b.full_frame(); }, 10);
  const double full_ns = full.front();
  const double screen = double(b.canvas.pixel_width()) * b.canvas.pixel_height();
  double flip_ns = 0, worst_ns = 0, dirty = 0;
  long flip_frames = 0;
  // by_frame[k]: the k-th repainting frame of each iteration (the same frame of each flip).
  std::vector<std::vector<double>> by_frame;
  for (auto _ : state) {
    size_t k = 0;
    for (int i = 0; i < seconds * kFps; ++i) {
      const auto t0 = Clock::now();
      b.frame();
      const double ns = since_ns(t0);
      if (b.canvas.dirty_rects().empty()) continue;
      if (k == by_frame.size()) by_frame.emplace_back();
      by_frame[k++].push_back(ns);
      ++flip_frames;
      flip_ns += ns;
      worst_ns = std::max(worst_ns, ns);
      for (const PixelBox& box : b.canvas.dirty_rects()) dirty += double(box.area());
    }
  }
  if (flip_frames == 0) {
    state.SkipWithError("no frame repainted anything");
    return;
  }
  state.counters["flip_pct_of_full"] = 100 * flip_ns / double(flip_frames) / full_ns;
  double typical_ns = 0;
  for (const std::vector<double>& times : by_frame) typical_ns += median(times);
  state.counters["flip_pct_median"] = 100 * typical_ns / double(by_frame.size()) / median(full);
  state.counters["first_pct_median"] = 100 * median(by_frame.front()) / median(full);
  state.counters["worst_flip_ms"] = worst_ns / 1e6;
  state.counters["dirty_pct"] = 100 * dirty / (double(flip_frames) * screen);
  state.counters["flip_frames"] = double(flip_frames) / double(state.iterations());
}

// A second going by on room_sec: the seconds ones digit flips (the tens every ten).
void BM_PhoneSecondsFlip(benchmark::State& s) { flips(s, screen::kRoomSec, 1); }
BENCHMARK(BM_PhoneSecondsFlip)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A minute going by on main_room: one minute flip among a minute of unchanged frames.
void BM_PhoneMinuteChange(benchmark::State& s) { flips(s, screen::kMainRoom, 60); }
BENCHMARK(BM_PhoneMinuteChange)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(4);

void full_frames(benchmark::State& state, bool bar) {
  PhoneApp b(screen::kMainRoom, double(state.range(0)), bar);
  const double floor_ns = memset_ns(b.canvas);
  b.full_frame();
  const auto t0 = Clock::now();
  for (auto _ : state) b.full_frame();
  state.counters["x_memset"] = since_ns(t0) / double(state.iterations()) / floor_ns;
}

// main_room repainted whole, the control bar hidden.
void BM_PhoneFullFrame(benchmark::State& s) { full_frames(s, false); }
BENCHMARK(BM_PhoneFullFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The same with the control bar and the house banner shown.
void BM_PhoneFullFrameWithBar(benchmark::State& s) { full_frames(s, true); }
BENCHMARK(BM_PhoneFullFrameWithBar)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// Start-up: the art and the first frame of the first screen, as a frontend does it (the
// first screen's art only; the rest is built after that frame is shown), its art drawn on
// one thread (the web) or split over several (parallel: the desktop).
void BM_PhoneStartUp(benchmark::State& state) {
  const double scale = double(state.range(0));
  const bool parallel = state.range(1) != 0;
  for (auto _ : state) {
    FakePlatform platform;
    Canvas canvas(scale);
    ImageLibrary images;
    Runtime rt(canvas, images, kFps);
    App app(rt, platform.services());
    art::build_first(images, canvas.render_scale(), art::default_digit_font(), parallel);
    register_screens(app);
    rt.goto_screen(screen::kMainRoom);
    benchmark::DoNotOptimize(rt.run_frame());
    state.PauseTiming();
    while (images.build_pending()) {
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PhoneStartUp)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->ArgNames({"scale", "parallel"})
    ->Unit(benchmark::kMillisecond);

double resident_mib() {
  long total = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  const int n = std::fscanf(f, "%ld %ld", &total, &resident);
  std::fclose(f);
  return n == 2 ? static_cast<double>(resident) * 4096 / (1 << 20) : 0;
}

// Memory at phone density: room_sec for ten minutes of frames (every seconds transition,
// ten minute flips), then the main clock for another ten, with the art a frontend holds.
// rss_mib is the whole process at the end; growth_mib what the second five minutes of each
// screen added over the first.
void BM_PhoneMemory(benchmark::State& state) {
  for (auto _ : state) {
    PhoneApp b(screen::kRoomSec, double(state.range(0)), false, true);
    double growth = 0;
    for (const char* id : {screen::kRoomSec, screen::kMainRoom}) {
      b.rt.goto_screen(id);
      for (int i = 0; i < 5 * 60 * kFps; ++i) b.frame();
      const double half = resident_mib();
      for (int i = 0; i < 5 * 60 * kFps; ++i) b.frame();
      growth += resident_mib() - half;
    }
    state.counters["rss_mib"] = resident_mib();
    state.counters["growth_mib"] = growth;
  }
}
BENCHMARK(BM_PhoneMemory)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace qv
