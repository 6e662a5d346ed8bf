#include "runtime/raster/perspective.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

void draw_perspective(Bitmap& fb, const PixelBox& within, const Texture* const* levels, int level_count, double u0,
                      double v0, double u1, double v1, const Trapezoid& t, const Modulation& mod,
                      PerspectiveScratch& sc, bool store) {
  // Never a pixel outside the plate's bounds, whatever a row's width rounds to: they are
  // what the damage of the draw is.
  const PixelBox clip = intersected(within, box_of(trapezoid_bounds(t)));
  if (level_count <= 0 || levels[0] == nullptr || levels[0]->w <= 0 || levels[0]->h <= 0) return;
  if (!(t.w0 > 0 && t.w1 > 0) || !(u1 > u0) || !(v1 > v0)) return;
  if (!std::isfinite(t.cx + t.y0 + t.y1 + t.w0 + t.w1 + u0 + u1 + v0 + v1)) return;
  // Depth grows as the width falls; along the plate, 1 / width is linear in the texel row.
  const double A = 1 / t.w0, B = 1 / t.w1;
  const double top = std::min(t.y0, t.y1), bottom = std::max(t.y0, t.y1);
  auto along = [&](double y) {
    const double a = A * (y - t.y0), b = B * (t.y1 - y), den = a + b;
    return den != 0 ? std::clamp(a / den, 0.0, 1.0) : 0.0;
  };
  const bool identity = mod.identity();

  const int y_first = std::max(clip.y0, to_int(std::floor(top))), y_last = std::min(clip.y1, to_int(std::ceil(bottom)));
  for (int Y = y_first; Y < y_last; ++Y) {
    const double ya = std::max(double(Y), top), yb = std::min(Y + 1.0, bottom);
    if (!(yb > ya)) continue;
    const int budget = static_cast<int>(std::lround((yb - ya) * 256));
    if (budget <= 0) continue;
    const double ta = along(ya), tb = along(yb);
    double va = v0 + std::min(ta, tb) * (v1 - v0), vb = v0 + std::max(ta, tb) * (v1 - v0);

    // The row's width at its depth and the pixels of it inside the clip.
    const double tc = along((ya + yb) / 2);
    const double width = 1 / ((1 - tc) * A + tc * B);
    const double left = t.cx - width / 2;
    const int x_first = std::max(clip.x0, to_int(std::floor(left))),
              x_last = std::min(clip.x1, to_int(std::ceil(left + width)));
    if (x_first >= x_last) continue;
    double texels_per_pixel = (u1 - u0) / width;

    // A row seen nearly edge-on spans many texel rows: read it from the level halved until
    // it spans at most about one and a half, between the two rows nearest its centre.
    int level = 0;
    while (level + 1 < level_count && levels[level + 1] != nullptr && vb - va >= 1.5 * double(1 << level)) ++level;
    const Texture& tex = *levels[level];
    const double reduce = double(1 << level);
    va /= reduce, vb /= reduce, texels_per_pixel /= reduce;
    const double lu0 = u0 / reduce, lu1 = u1 / reduce;
    const int rv0 = std::max(0, to_int(std::floor(v0 / reduce))),
              rv1 = std::min(tex.h, to_int(std::ceil(v1 / reduce)));
    // Texel columns of the source, and of them those the clipped pixels read.
    const int cu0 = std::max(0, to_int(std::floor(lu0))), cu1 = std::min(tex.w, to_int(std::ceil(lu1)));
    const double u_first = lu0 + (x_first + 0.5 - left) * texels_per_pixel;
    const double u_last = lu0 + (x_last - 0.5 - left) * texels_per_pixel;
    const int c_lo = std::max(cu0, to_int(std::floor(u_first)) - 2), c_hi = std::min(cu1, to_int(std::ceil(u_last)) + 2);
    if (c_hi <= c_lo || rv1 <= rv0) continue;
    const size_t n = size_t(c_hi - c_lo);
    if (sc.line.size() < n) sc.line.resize(n), sc.half.resize(n);

    const double vc = (va + vb) / 2 - 0.5;
    const int r0 = to_int(std::floor(vc));
    const uint32_t f = static_cast<uint32_t>(std::clamp(std::lround((vc - r0) * 256), 0l, 256l));
    const Rgba* row0 = tex.px.data() + size_t(std::clamp(r0, rv0, rv1 - 1)) * tex.w + c_lo;
    const Rgba* row1 = tex.px.data() + size_t(std::clamp(r0 + 1, rv0, rv1 - 1)) * tex.w + c_lo;
    uint32_t* out = sc.line.data();
    for (size_t i = 0; i < n; ++i) {
      const uint32_t p = word(row0 + i), q = word(row1 + i);
      out[i] = p == q ? p : lerp_word(p, q, f);
    }
    // The tint, alpha and the row's coverage apply once per texel here, not per pixel below.
    if (!identity || budget < 256) {
      const uint32_t cover = static_cast<uint32_t>(std::min(budget, 256));
      const uint32_t mr = (mod.r * cover + 128) >> 8, mg = (mod.g * cover + 128) >> 8;
      const uint32_t mb = (mod.b * cover + 128) >> 8, ma = (mod.a * cover + 128) >> 8;
      for (size_t i = 0; i < n; ++i) {
        const uint32_t w = out[i];
        const uint32_t r = ((w & 255) * mr + 128) >> 8, g = (((w >> 8) & 255) * mg + 128) >> 8;
        const uint32_t b = (((w >> 16) & 255) * mb + 128) >> 8, a = ((w >> 24) * ma + 128) >> 8;
        out[i] = r | (g << 8) | (b << 16) | (a << 24);
      }
    }

    // Across the plate: halve the texels while they are much denser than the pixels, then
    // bilinear, in 16.16 fixed point.
    const uint32_t* line = sc.line.data();
    size_t len = n;
    double across = 1;
    while (texels_per_pixel / across > 1.5 && len > 1) {
      const uint32_t* from = line;
      uint32_t* to = line == sc.line.data() ? sc.half.data() : sc.line.data();
      const size_t half = (len + 1) / 2;
      for (size_t i = 0; i < half; ++i) to[i] = average(from[2 * i], 2 * i + 1 < len ? from[2 * i + 1] : 0u);
      line = to;
      len = half;
      across *= 2;
    }
    const double step = texels_per_pixel / across;
    const double lu = (u_first - c_lo) / across - 0.5;
    const int64_t fx_step = static_cast<int64_t>(std::llround(step * 65536));
    const int64_t fx0 = static_cast<int64_t>(std::llround(lu * 65536));
    const int64_t last = int64_t(len) - 1;
    Rgba* d = fb.pixels.data() + size_t(Y) * fb.width;
    auto put = [&](int X, uint32_t w) {
      const uint32_t a = w >> 24;
      if (a == 255 || (store && a != 0)) std::memcpy(static_cast<void*>(d + X), &w, sizeof w);
      else if (a != 0) put_word<false>(d[X], w, mod);
    };
    // Beyond the line's ends lies the source's edge (transparent) or texels no pixel reads.
    auto edge_sample = [&](int64_t fx) {
      const int64_t i = fx >> 16;
      const uint32_t p0 = i >= 0 && i <= last ? line[i] : 0u;
      const uint32_t p1 = i + 1 >= 0 && i + 1 <= last ? line[i + 1] : 0u;
      return lerp_word(p0, p1, static_cast<uint32_t>((fx >> 8) & 255));
    };
    // The pixels whose two texels both lie on the line need no checks.
    int in_first = x_first, in_last = x_first;
    if (fx_step > 0) {
      const int64_t lo = fx0 < 0 ? (-fx0 + fx_step - 1) / fx_step : 0;
      const int64_t hi = ((last << 16) - fx0 + fx_step - 1) / fx_step;
      in_first = static_cast<int>(std::clamp<int64_t>(x_first + lo, x_first, x_last));
      in_last = static_cast<int>(std::clamp<int64_t>(x_first + hi, in_first, x_last));
    }
    int64_t fx = fx0;
    int X = x_first;
    for (; X < in_first; ++X, fx += fx_step) put(X, edge_sample(fx));
    for (; X < in_last; ++X, fx += fx_step) {
      const uint32_t* p = line + (fx >> 16);
      put(X, p[0] == p[1] ? p[0] : lerp_word(p[0], p[1], static_cast<uint32_t>((fx >> 8) & 255)));
    }
    for (; X < x_last; ++X, fx += fx_step) put(X, edge_sample(fx));
  }
}

}  // namespace qv::raster
