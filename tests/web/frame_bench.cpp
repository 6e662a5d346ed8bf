// Frame cost of the main_room scene, built twice from this one source: natively
// (quorvane_frame_bench, release build) and with Emscripten for Node (bench_web.js), so
// scripts/bench_web.sh can set the two side by side. The scene is the headless host's:
// fake calendar at a fixed instant, the art at render scale 1, 60 frames per second.
//
// Prints one JSON line: microseconds per frame for the steady clock (10 s of frames,
// a minute flip included) and for a frame repainted in full.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/headless/host.h"
#include "app/headless/options.h"

#if __has_include("art/art.h")
#include "art/art.h"
#define QV_BENCH_HAS_ART 1
#endif

namespace {

double now_us() {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  int steady_frames = 600, repaint_frames = 60;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) steady_frames = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--repaints") == 0) repaint_frames = std::atoi(argv[i + 1]);
  }
  if (steady_frames < 1) steady_frames = 1;
  if (repaint_frames < 1) repaint_frames = 1;

  qv::HostOptions options;
  // 12:34:55 UTC: the steady run crosses a minute, so the flip animation is in it.
  options.start_utc_us = int64_t{1710074095} * 1000000;
  options.fps = 60;
#ifdef QV_BENCH_HAS_ART
  options.load_art = [](qv::ImageLibrary& images, double scale) { qv::art::build_all(images, scale); };
#endif
  const double t_build = now_us();
  qv::HeadlessHost host(options);
  host.run_frames(1);
  const double build_us = now_us() - t_build;

  host.run_frames(120);

  const double t0 = now_us();
  host.run_frames(static_cast<uint64_t>(steady_frames));
  const double steady_us = (now_us() - t0) / steady_frames;

  const double t1 = now_us();
  for (int i = 0; i < repaint_frames; ++i) {
    host.canvas().invalidate();
    host.run_frames(1);
  }
  const double repaint_us = (now_us() - t1) / repaint_frames;

  std::printf(
      "{\"scene\":\"%s\",\"art\":%s,\"start_us\":%.1f,\"steady_frames\":%d,\"steady_us_per_frame\":%.2f,"
      "\"repaint_frames\":%d,\"repaint_us_per_frame\":%.2f,\"rasterised\":%llu}\n",
      host.runtime().screen().c_str(),
#ifdef QV_BENCH_HAS_ART
      "true",
#else
      "false",
#endif
      build_us, steady_frames, steady_us, repaint_frames, repaint_us,
      static_cast<unsigned long long>(host.canvas().rasterised_frames()));
  return 0;
}
