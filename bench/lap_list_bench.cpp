// The lap list's cost: a frame of 100 rows being dragged, and one gliding, against a full
// frame of main_room (x_main_full, which must stay at or below 1); and the frame thread's
// share of a held screenshot at render scale 2 (pct_of_frame: of a 60 fps frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/common/disk_file_store.h"
#include "app/common/fonts.h"
#include "art/art.h"
#include "core/app.h"
#include "core/screen_ids.h"
#include "headless/fake_services.h"
#include "platform/civil.h"
#include "runtime/canvas.h"
#include "runtime/picture_writer.h"
#include "runtime/runtime.h"
#include "screens/catalogue.h"
#include "stopwatch/lap_book.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

struct LapBench {
  FakePlatform platform;
  Canvas canvas;
  ImageLibrary images;
  Runtime rt;
  App app;

  LapBench(const char* screen_id, int laps, double scale = 1.0)
      : canvas(scale), rt(canvas, images, 60), app(rt, platform.services()) {
    art::build_all(images, canvas.render_scale());
    platform.system.font = first_text_font();
    canvas.set_font_file(platform.system.font);
    platform.calendar.set_utc_us((days_from_civil(2024, 3, 13) * 86400 + 10 * 3600) * int64_t{1000000});
    for (int i = 1; i <= laps; ++i) {
      app.state.cF_stop_mm = i / 60;
      app.state.cF_stop_ss = i % 60;
      app.state.stop_s = (i * 37) % 100 + 0.5;
      LapBook(app.state).record();
    }
    register_screens(app);
    rt.goto_screen(screen_id);
    for (int i = 0; i < 30; ++i) rt.run_frame();
  }
};

double main_room_full_frame_ns() {
  LapBench b(screen::kMainRoom, 0);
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

void BM_LapListDragFrame(benchmark::State& state) {
  const double main_ns = main_room_full_frame_ns();
  LapBench b(screen::kRoomLap, 100);
  // From the top, the rows follow the finger between y 0 and -600: always moving.
  b.rt.queue_pointer({PointerEvent::Kind::Press, 640, 700});
  b.rt.run_frame();
  size_t rows = 0;
  for (const DrawCommand& c : b.canvas.display_list()) rows += c.kind == DrawCommand::Kind::Image && c.y >= 150;
  double y = 700, step = -9;
  const auto t0 = Clock::now();
  for (auto _ : state) {
    y += step;
    if (y < 100 + 9 || y > 700 - 9) step = -step;
    b.rt.queue_pointer({PointerEvent::Kind::Move, 640, y});
    benchmark::DoNotOptimize(b.rt.run_frame());
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / double(state.iterations());
  state.counters["x_main_full"] = ns / main_ns;
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LapListDragFrame)->Unit(benchmark::kMicrosecond);

void BM_LapListGlideFrame(benchmark::State& state) {
  const double main_ns = main_room_full_frame_ns();
  LapBench b(screen::kRoomLap, 100);
  double total_ns = 0;
  int64_t frames = 0;
  double direction = -1;
  for (auto _ : state) {
    // A fling of 20 pixels a frame, up and down in turn, then its glide until it rests.
    state.PauseTiming();
    b.rt.queue_pointer({PointerEvent::Kind::Press, 640, 360});
    b.rt.run_frame();
    for (int i = 1; i <= 3; ++i) {
      b.rt.queue_pointer({PointerEvent::Kind::Move, 640, 360 + direction * 20 * i});
      b.rt.run_frame();
    }
    b.rt.queue_pointer({PointerEvent::Kind::Release, 640, 360 + direction * 60});
    direction = -direction;
    state.ResumeTiming();
    const auto t0 = Clock::now();
    for (int i = 0; i < 40; ++i) benchmark::DoNotOptimize(b.rt.run_frame());
    total_ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    frames += 40;
  }
  state.counters["x_main_full"] = frames ? total_ns / double(frames) / main_ns : 0;
}
BENCHMARK(BM_LapListGlideFrame)->Unit(benchmark::kMillisecond);

// A held screenshot button at render scale 2: the save call on the frame thread copies the
// 2560 x 1440 picture; the encode runs on the writer's thread.
void BM_ScreenshotSaveCallScale2(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "qv_bench_pictures";
  std::filesystem::remove_all(dir);
  DiskFileStore files(dir.string());
  PictureWriter writer(files, PictureWriter::Mode::Worker);
  std::vector<uint8_t> px(size_t(2560) * 1440 * 4, 200);
  const auto t0 = Clock::now();
  for (auto _ : state) writer.save_png("Quorvane Lap_1.png", 2560, 1440, px.data());
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / double(state.iterations());
  state.counters["pct_of_frame"] = 100 * ns / (1e9 / 60);
  writer.flush();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ScreenshotSaveCallScale2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
