#include "runtime/raster/perspective.h"

#include <algorithm>
#include <cmath>

#include "runtime/raster/snap.h"

namespace qv::raster {

namespace {

// Mean of two packed texels, lane by lane.
inline uint32_t average(uint32_t a, uint32_t b) {
  return ((a & 0xfefefefeu) >> 1) + ((b & 0xfefefefeu) >> 1) + (a & b & 0x01010101u);
}

}  // namespace

Rect trapezoid_bounds(const Trapezoid& t) {
  const double w = std::max(t.w0, t.w1);
  const double top = std::min(t.y0, t.y1), bottom = std::max(t.y0, t.y1);
  return {t.cx - w / 2, top, w, bottom - top};
}

void draw_perspective(Bitmap& fb, const PixelBox& clip, const Texture& tex, double u0, double v0, double u1,
                      double v1, const Trapezoid& t, const Modulation& mod, PerspectiveScratch& sc) {
  if (!(t.w0 > 0 && t.w1 > 0) || !(u1 > u0) || !(v1 > v0) || tex.w <= 0 || tex.h <= 0) return;
  if (!std::isfinite(t.cx + t.y0 + t.y1 + t.w0 + t.w1 + u0 + u1 + v0 + v1)) return;
  // Depth grows as the width falls; along the plate, 1 / width is linear in the texel row.
  const double A = 1 / t.w0, B = 1 / t.w1;
  const double top = std::min(t.y0, t.y1), bottom = std::max(t.y0, t.y1);
  auto along = [&](double y) {
    const double a = A * (y - t.y0), b = B * (t.y1 - y), den = a + b;
    return den != 0 ? std::clamp(a / den, 0.0, 1.0) : 0.0;
  };

  const int cu0 = std::max(0, to_int(std::floor(u0))), cu1 = std::min(tex.w, to_int(std::ceil(u1)));
  const int rv0 = std::max(0, to_int(std::floor(v0))), rv1 = std::min(tex.h, to_int(std::ceil(v1)));
  if (cu1 <= cu0 || rv1 <= rv0) return;
  const size_t n = size_t(cu1 - cu0);
  sc.rb.resize(n);
  sc.ga.resize(n);
  sc.line.resize(n);
  sc.half.resize(n);

  const int y_first = std::max(clip.y0, to_int(std::floor(top))), y_last = std::min(clip.y1, to_int(std::ceil(bottom)));
  for (int Y = y_first; Y < y_last; ++Y) {
    const double ya = std::max(double(Y), top), yb = std::min(Y + 1.0, bottom);
    if (!(yb > ya)) continue;
    const double cover = yb - ya;
    const double ta = along(ya), tb = along(yb);
    const double va = v0 + std::min(ta, tb) * (v1 - v0), vb = v0 + std::max(ta, tb) * (v1 - v0);

    // The texel rows under this pixel row, weighted to sum to its coverage (of 256).
    int rows[2] = {0, 0};
    int weights[2] = {0, 0};
    int first_row = 0, row_count = 0;
    const int budget = static_cast<int>(std::lround(cover * 256));
    if (budget <= 0) continue;
    std::fill(sc.rb.begin(), sc.rb.end(), 0u);
    std::fill(sc.ga.begin(), sc.ga.end(), 0u);
    auto add_row = [&](int r, int w) {
      if (w <= 0) return;
      r = std::clamp(r, rv0, rv1 - 1);
      const Rgba* src = tex.px.data() + size_t(r) * tex.w + cu0;
      uint32_t* rb = sc.rb.data();
      uint32_t* ga = sc.ga.data();
      const uint32_t wu = static_cast<uint32_t>(w);
      for (size_t i = 0; i < n; ++i) {
        const uint32_t p = word(src + i);
        rb[i] += (p & 0x00ff00ffu) * wu;
        ga[i] += ((p >> 8) & 0x00ff00ffu) * wu;
      }
    };
    if (vb - va >= 1) {
      // Shrunk down the plate: the mean of the rows under the pixel.
      first_row = to_int(std::floor(va));
      row_count = to_int(std::ceil(vb)) - first_row;
      int given = 0;
      for (int k = 0; k < row_count; ++k) {
        const int r = first_row + k;
        const double overlap = std::min(r + 1.0, vb) - std::max(double(r), va);
        int w = k + 1 == row_count ? budget - given : static_cast<int>(std::lround(overlap / (vb - va) * budget));
        w = std::clamp(w, 0, budget - given);
        given += w;
        add_row(r, w);
      }
    } else {
      // Enlarged: the two rows nearest the pixel's centre.
      const double vc = (va + vb) / 2 - 0.5;
      rows[0] = to_int(std::floor(vc));
      rows[1] = rows[0] + 1;
      weights[1] = static_cast<int>(std::lround((vc - rows[0]) * budget));
      weights[0] = budget - weights[1];
      add_row(rows[0], weights[0]);
      add_row(rows[1], weights[1]);
    }
    for (size_t i = 0; i < n; ++i) {
      const uint32_t rb = ((sc.rb[i] + 0x00800080u) >> 8) & 0x00ff00ffu;
      const uint32_t ga = ((sc.ga[i] + 0x00800080u) >> 8) & 0x00ff00ffu;
      sc.line[i] = rb | (ga << 8);
    }

    // Across the plate: the row's width at its depth, halving the texels while they are
    // much denser than the pixels, then bilinear.
    const double tc = along((ya + yb) / 2);
    const double width = 1 / ((1 - tc) * A + tc * B);
    const double left = t.cx - width / 2;
    const double texels_per_pixel = (u1 - u0) / width;
    const uint32_t* line = sc.line.data();
    size_t len = n;
    double reduce = 1;
    while (texels_per_pixel / reduce > 1.5 && len > 1) {
      const uint32_t* from = line;
      uint32_t* to = line == sc.line.data() ? sc.half.data() : sc.line.data();
      const size_t half = (len + 1) / 2;
      for (size_t i = 0; i < half; ++i) to[i] = average(from[2 * i], 2 * i + 1 < len ? from[2 * i + 1] : 0u);
      line = to;
      len = half;
      reduce *= 2;
    }
    const int x_first = std::max(clip.x0, to_int(std::floor(left))),
              x_last = std::min(clip.x1, to_int(std::ceil(left + width)));
    Rgba* d = fb.pixels.data() + size_t(Y) * fb.width;
    const double step = texels_per_pixel / reduce;
    double lu = ((u0 - cu0) + (x_first + 0.5 - left) * texels_per_pixel) / reduce - 0.5;
    const bool identity = mod.identity();
    for (int X = x_first; X < x_last; ++X, lu += step) {
      const double fl = std::floor(lu);
      const long i = static_cast<long>(fl);
      const uint32_t p0 = i >= 0 && i < long(len) ? line[i] : 0u;
      const uint32_t p1 = i + 1 >= 0 && i + 1 < long(len) ? line[i + 1] : 0u;
      const uint32_t w = lerp_word(p0, p1, static_cast<uint32_t>((lu - fl) * 256));
      if ((w >> 24) == 0) continue;
      if (identity) put_word<false>(d[X], w, mod);
      else put_word<true>(d[X], w, mod);
    }
  }
}

}  // namespace qv::raster
