// Frame cost of the main_room scene, built twice from this one source: natively
// (quorvane_frame_bench, release build) and with Emscripten for Node (bench_web.js), so
// scripts/bench_web.sh can set the two side by side. The scene is the headless host's:
// fake calendar at a fixed instant, the art at render scale 1, 60 frames per second.
//
// Prints one JSON line: microseconds per frame for the steady clock (10 s of frames,
// a minute flip included), for the frames of that minute flip alone, for a frame
// repainted in full with the art already shaded (warm) and for one whose texture cache
// was emptied first (cold), each the best of a few runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/headless/host.h"
#include "app/headless/options.h"
#include "art/art.h"

namespace {

double now_us() {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) / 1000.0;
}

struct Run {
  double start_us, steady_us, flip_us, repaint_us, cold_us;
  std::string screen;
  unsigned long long rasterised;
};

// One fresh host on the same instant: the very same frames every time.
Run run_once(const qv::HostOptions& options, int steady_frames, int repaint_frames) {
  Run r;
  const double t_build = now_us();
  qv::HeadlessHost host(options);
  host.run_frames(1);
  r.start_us = now_us() - t_build;
  host.run_frames(120);

  // Frame by frame, so that the frames that repaint (the flip's) are timed on their own.
  double steady = 0, flip = 0;
  int flip_frames = 0;
  for (int i = 0; i < steady_frames; ++i) {
    const double t = now_us();
    host.run_frames(1);
    const double us = now_us() - t;
    steady += us;
    if (!host.canvas().dirty_rects().empty()) flip += us, ++flip_frames;
  }
  r.steady_us = steady / steady_frames;
  r.flip_us = flip_frames > 0 ? flip / flip_frames : 0;

  const double t1 = now_us();
  for (int i = 0; i < repaint_frames; ++i) {
    host.canvas().repaint_all();
    host.run_frames(1);
  }
  r.repaint_us = (now_us() - t1) / repaint_frames;
  const double t2 = now_us();
  for (int i = 0; i < repaint_frames; ++i) {
    host.canvas().invalidate();
    host.run_frames(1);
  }
  r.cold_us = (now_us() - t2) / repaint_frames;
  r.screen = host.runtime().screen();
  r.rasterised = static_cast<unsigned long long>(host.canvas().rasterised_frames());
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int steady_frames = 600, repaint_frames = 60, repeats = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) steady_frames = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--repaints") == 0) repaint_frames = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--repeats") == 0) repeats = std::atoi(argv[i + 1]);
  }
  if (steady_frames < 1) steady_frames = 1;
  if (repaint_frames < 1) repaint_frames = 1;
  if (repeats < 1) repeats = 1;

  qv::HostOptions options;
  // 12:34:55 UTC: the steady run crosses a minute, so the flip animation is in it.
  options.start_utc_us = int64_t{1710074095} * 1000000;
  options.fps = 60;
  options.load_art = [](qv::ImageLibrary& images, double scale) { qv::art::build_all(images, scale); };
  // The fastest of a few identical runs: the cost of the frames, not of a busy machine.
  Run best = run_once(options, steady_frames, repaint_frames);
  for (int i = 1; i < repeats; ++i) {
    const Run r = run_once(options, steady_frames, repaint_frames);
    best.start_us = std::min(best.start_us, r.start_us);
    best.steady_us = std::min(best.steady_us, r.steady_us);
    best.repaint_us = std::min(best.repaint_us, r.repaint_us);
    best.flip_us = std::min(best.flip_us, r.flip_us);
    best.cold_us = std::min(best.cold_us, r.cold_us);
  }

  std::printf(
      "{\"scene\":\"%s\",\"repeats\":%d,\"start_us\":%.1f,\"steady_frames\":%d,\"steady_us_per_frame\":%.2f,"
      "\"flip_us_per_frame\":%.2f,\"repaint_frames\":%d,\"repaint_us_per_frame\":%.2f,"
      "\"cold_repaint_us_per_frame\":%.2f,\"rasterised\":%llu}\n",
      best.screen.c_str(), repeats, best.start_us, steady_frames, best.steady_us, best.flip_us, repaint_frames,
      best.repaint_us, best.cold_us, best.rasterised);
  return 0;
}
