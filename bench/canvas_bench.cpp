// Cost of the canvas on a clock-like scene: full repaints, the idle (unchanged) frame and
// a small change. The argument is the render scale (pixels per logical unit). Full
// repaints report x_memset: their time over one memset of the frame buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/canvas.h"

namespace qv {
namespace {

// Stand-in for the digit colour replacement: key colours within a tolerance are swapped.
Rgba replace_colors(Rgba t, const float* p) {
  // p is read as 20 floats in the order the parameters are registered in Scene: two RGBA keys at 0
  // to 7, their two replacements at 8 to 15, the tolerance at 16. The first key that matches wins.
  for (int slot = 0; slot < 2; ++slot) {
    const float* in = p + 4 * slot;
    const float dr = t.r / 255.f - in[0], dg = t.g / 255.f - in[1], db = t.b / 255.f - in[2];
    // Squared distances save a square root per pixel. With tolerance 0.1 the limit is 0.01: one
    // channel off by 25 of 255 still matches (0.0096), by 26 it does not (0.0104).
    if (dr * dr + dg * dg + db * db < p[16] * p[16]) {
      const float* out = p + 8 + 4 * slot;
      // The cast truncates, so 0.9 becomes 229. Alpha comes from the source pixel, which keeps the
      // card's outline.
      return {static_cast<uint8_t>(out[0] * 255), static_cast<uint8_t>(out[1] * 255),
              static_cast<uint8_t>(out[2] * 255), t.a};
    }
  }
  return t;
}

std::shared_ptr<ImageSet> card_art(double scale, int frames) {
  auto set = std::make_shared<ImageSet>();
  set->width = 250, set->height = 350, set->origin_x = 125, set->origin_y = 175, set->render_scale = scale;
  const int w = int(250 * scale), h = int(350 * scale);
  for (int f = 0; f < frames; ++f) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Pixels are mapped back to logical units from the centre, so the picture has the same
        // shape at every render scale.
        const double dx = x / scale - 125, dy = y / scale - 175;
        const bool card = std::abs(dx) < 118 && std::abs(dy) < 168;
        const double r = std::hypot(dx, dy * 0.7);
        // The ink is an upright oval ring, and each later frame trims its outer radius by one unit
        // (80, then 79). That makes frames 0 and 1 differ, which BM_SmallImageChanged relies on.
        const bool ink = r < 80 - f && r > 50;
        b.at(x, y) = !card ? Rgba{0, 0, 0, 0} : ink ? Rgba{31, 35, 42, 255} : Rgba{255, 255, 255, 255};
      }
    }
    set->frames.push_back(std::move(b));
  }
  return set;
}

struct Scene {
  explicit Scene(double scale) : canvas(scale), cards(card_art(scale, 2)), icon(card_art(scale, 2)) {
    canvas.set_background(0x202020);
    canvas.set_font_file("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf");
    // The sizes 8, 8 and 4 fix the offsets replace_colors reads from, so order and sizes must
    // change together with it.
    canvas.register_shader({"replace", {{"colorIn", 8}, {"colorOut", 8}, {"colorTolerance", 4}}, &replace_colors});
    shader = canvas.find_shader("replace");
    // The keys are exactly the ink and white that card_art paints, as fractions of 255, so both
    // card colours get replaced.
    const float in[8] = {31 / 255.f, 35 / 255.f, 42 / 255.f, 1, 1, 1, 1, 1};
    const float out[8] = {0.9f, 0.2f, 0.1f, 1, 0.1f, 0.1f, 0.3f, 1};
    const float tol[4] = {0.1f, 0, 0, 10};
    canvas.set_shader_param(canvas.shader_param(shader, "colorIn"), in, 8);
    canvas.set_shader_param(canvas.shader_param(shader, "colorOut"), out, 8);
    canvas.set_shader_param(canvas.shader_param(shader, "colorTolerance"), tol, 4);
  }

  // Issues the same commands on every call except for icon_frame. The caller must follow it with
  // finish_frame.
  void draw(int icon_frame) {
    canvas.begin_frame();
    canvas.set_shader(shader);
    // Two rows of five: card 7 lands at x 140 + 2 * 250 = 640, y 200 + 320 = 520.
    for (int i = 0; i < 10; ++i) canvas.draw_image(cards.get(), 0, 140 + (i % 5) * 250, 200 + (i / 5) * 320, 0.8, 0.8);
    // Without this reset the icon would be recoloured like the cards.
    canvas.set_shader(nullptr);
    canvas.draw_image(icon.get(), icon_frame, 1240, 40, 0.2, 0.2);
    canvas.set_text_color({230, 230, 230, 255});
    canvas.set_text_align(TextAlign::Center);
    canvas.set_font_size(28);
    canvas.draw_text(640, 640, "Tuesday 14 May");
    canvas.draw_text(640, 680, "Hourly chime at 15:00");
    canvas.fill_rect({0, 700, 1280, 20}, {0, 0, 0, 160});
  }

  Canvas canvas;
  std::shared_ptr<ImageSet> cards, icon;
  const ShaderProgram* shader = nullptr;
};

using Clock = std::chrono::steady_clock;

void clear(std::vector<Rgba>& buf) {
  std::memset(static_cast<void*>(buf.data()), 0x20, buf.size() * sizeof(Rgba));
  // These two calls keep the compiler from dropping a memset whose result is never read.
  benchmark::DoNotOptimize(buf.data());
  benchmark::ClobberMemory();
}

// Best time of one memset of the frame buffer at `scale`, over a few batches.
double memset_ns(double scale) {
  std::vector<Rgba> buf(size_t(1280 * scale) * size_t(720 * scale));
  double best = 1e300;
  for (int k = 0; k < 7; ++k) {
    const auto t0 = Clock::now();
    for (int i = 0; i < 20; ++i) clear(buf);
    // Each batch gives a mean of 20 clears; taking the least of seven discards batches slowed by
    // other work on the host.
    best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / 20);
  }
  return best;
}

// Runs `frame` as the benchmark loop and reports its mean time over a memset's.
template <class Fn>
void against_memset(benchmark::State& state, Fn&& frame) {
  // Measured before the timer starts, so the reference does not count towards the frames.
  const double floor_ns = memset_ns(double(state.range(0)));
  const auto t0 = Clock::now();
  for (auto _ : state) frame();
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  if (state.iterations() > 0) state.counters["x_memset"] = ns / double(state.iterations()) / floor_ns;
}

void BM_ClearBuffer(benchmark::State& state) {
  const double scale = double(state.range(0));
  std::vector<Rgba> buf(size_t(1280 * scale) * size_t(720 * scale));
  for (auto _ : state) clear(buf);
}

// Every pixel repainted; textures already shaded (a background change, for example).
void BM_FullRasterise(benchmark::State& state) {
  Scene scene(double(state.range(0)));
  uint32_t bg = 0x202020;
  against_memset(state, [&] {
    // Flips between 0x202020 and 0x212121, so the background differs from the previous frame's
    // each time.
    bg ^= 0x010101;
    scene.canvas.set_background(bg);
    scene.draw(0);
    benchmark::DoNotOptimize(scene.canvas.finish_frame());
  });
}

// As above, but the shaded texture copies are rebuilt too (first frame, after invalidate).
void BM_FullRasteriseCold(benchmark::State& state) {
  Scene scene(double(state.range(0)));
  against_memset(state, [&] {
    scene.canvas.invalidate();
    scene.draw(0);
    benchmark::DoNotOptimize(scene.canvas.finish_frame());
  });
}

void BM_UnchangedFrame(benchmark::State& state) {
  Scene scene(double(state.range(0)));
  // One frame is finished before timing, so that even the first timed frame repeats its
  // predecessor.
  scene.draw(0);
  scene.canvas.finish_frame();
  for (auto _ : state) {
    scene.draw(0);
    benchmark::DoNotOptimize(scene.canvas.finish_frame());
  }
}

void BM_SmallImageChanged(benchmark::State& state) {
  Scene scene(double(state.range(0)));
  int frame = 0;
  scene.draw(frame);
  scene.canvas.finish_frame();
  for (auto _ : state) {
    // The untimed frame showed 0, so the first timed one shows 1 and each frame after it changes
    // the icon again.
    frame ^= 1;
    scene.draw(frame);
    benchmark::DoNotOptimize(scene.canvas.finish_frame());
  }
}

BENCHMARK(BM_ClearBuffer)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRasterise)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRasteriseCold)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallImageChanged)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

// Defines an ordinary main, which takes precedence over the weak one in screens_bench.cpp when
// both are linked.
BENCHMARK_MAIN();
