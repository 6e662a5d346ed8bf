/*
 * Builds maps from texels to framebuffer pixels and draws textures through them. place() takes
 * sine and cosine from turn() and fixes an anchor point on its target. draw_texture() trims the
 * texel rectangle, then sends unscaled, unturned maps to blit() and the rest to sample_affine().
 * That inverts the map, narrows each row to its covered pixels with restrict_span() and leaves the
 * blending to sample_row(). No state is kept between calls.
 */
#include "runtime/raster/affine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "runtime/raster/blit.h"
#include "runtime/raster/snap.h"

namespace qv::raster {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Narrows [lo, hi) of pixel-centre x to where lo_v <= p*x + q < hi_v.
void restrict_span(double p, double q, double lo_v, double hi_v, double& lo, double& hi) {
  // The coordinate is constant along the row, so the row is either wholly inside or wholly
  // outside. An empty span stays empty, because later calls only raise lo and lower hi.
  if (std::abs(p) < 1e-12) {
    if (q < lo_v || q >= hi_v) hi = lo - 1;
    return;
  }
  double a = (lo_v - q) / p, b = (hi_v - q) / p;
  // A negative p reverses the bounds: p = -2, q = 10 and range 0 to 4 give 5 and 3, swapped to 3
  // and 5.
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

// Bilinear sampling along one row. kAxis: the row keeps one texel row (no rotation), so
// the vertical taps are fixed for the whole row.
template <bool kModulate, bool kAxis>
void sample_row(Rgba* d, int n, int64_t u, int64_t v, int64_t du, int64_t dv, const Texture& tex, int cu0, int cu1,
                int cv0, int cv1, const Modulation& mod) {
  const Rgba* texels = tex.px.data();
  const Rgba* ra = nullptr;
  const Rgba* rb = nullptr;
  uint32_t fy = 0;
  if constexpr (kAxis) {
    const int ty = static_cast<int>(v >> 16);
    ra = texels + size_t(std::clamp(ty, cv0, cv1)) * tex.w;
    rb = texels + size_t(std::clamp(ty + 1, cv0, cv1)) * tex.w;
    // The top eight fraction bits are the weight of the lower row: v = 0x28000 (2.5) gives row 2
    // and fy = 128.
    fy = static_cast<uint32_t>(v >> 8) & 255;
  }
  for (; n > 0; --n, ++d, u += du) {
    if constexpr (!kAxis) {
      const int ty = static_cast<int>(v >> 16);
      ra = texels + size_t(std::clamp(ty, cv0, cv1)) * tex.w;
      rb = texels + size_t(std::clamp(ty + 1, cv0, cv1)) * tex.w;
      fy = static_cast<uint32_t>(v >> 8) & 255;
      v += dv;
    }
    // The shift rounds down for negatives too: u = -0.25 gives tap -1 and fx = 192, and with cu0 =
    // 0 both taps clamp to texel 0.
    const int tx = static_cast<int>(u >> 16);
    const uint32_t fx = static_cast<uint32_t>(u >> 8) & 255;
    const int xa = std::clamp(tx, cu0, cu1), xb = std::clamp(tx + 1, cu0, cu1);
    const uint32_t p00 = word(ra + xa), p10 = word(ra + xb), p01 = word(rb + xa), p11 = word(rb + xb);
    put_word<kModulate>(*d, bilinear(p00, p10, p01, p11, fx, fy), mod);
  }
}

template <bool kModulate>
void sample_affine(Bitmap& fb, const PixelBox& clip, const Texture& tex, double u0, double v0, double u1, double v1,
                   const Affine& m, const Modulation& mod) {
  const double det = m.a * m.d - m.b * m.c;
  // A map that flattens the texture, such as one with a zero scale, has no inverse and draws
  // nothing.
  if (!m.finite() || std::abs(det) < 1e-12) return;
  const double iux = m.d / det, iuy = -m.b / det, ivx = -m.c / det, ivy = m.a / det;
  const PixelBox whole = box_of(mapped_bounds(m, u0, v0, u1, v1));
  const PixelBox area = intersected(whole, clip);
  if (area.empty()) return;
  // Samples never read outside the drawn texel rectangle (clamp to its edge).
  const int cu0 = std::clamp(to_int(std::floor(u0)), 0, tex.w - 1);
  // Last texel the half-open range touches: u1 = 4.0 gives 3, 4.2 gives 4. The lower limit cu0
  // keeps the clamp range valid.
  const int cu1 = std::clamp(to_int(std::ceil(u1)) - 1, cu0, tex.w - 1);
  const int cv0 = std::clamp(to_int(std::floor(v0)), 0, tex.h - 1);
  const int cv1 = std::clamp(to_int(std::ceil(v1)) - 1, cv0, tex.h - 1);
  const int64_t du = std::llround(iux * 65536), dv = std::llround(ivx * 65536);
  // Absorbs division error at pixel centres: lo = 2.5000001 still starts at pixel 2, and hi =
  // 5.5000001 still stops before pixel 5.
  constexpr double kEps = 1e-6;
  for (int y = area.y0; y < area.y1; ++y) {
    const double yc = y + 0.5 - m.f;
    // Texel coordinates at X = 0 on this row; adding iux * X or ivx * X gives those at any other
    // X.
    const double qu = iuy * yc - iux * m.e, qv = ivy * yc - ivx * m.e;
    double lo = whole.x0 + 0.5, hi = whole.x1 + 0.5;
    restrict_span(iux, qu, u0, u1, lo, hi);
    restrict_span(ivx, qv, v0, v1, lo, hi);
    // The fixed-point walk starts where the unclipped span starts, so a pixel comes out
    // the same whichever dirty rect repaints it.
    const int start = std::max(whole.x0, to_int(std::ceil(lo - 0.5 - kEps)));
    const int x0 = std::max(start, area.x0);
    const int x1 = std::min(area.x1, to_int(std::ceil(hi - 0.5 - kEps)));
    if (x0 >= x1) continue;
    const double xc = start + 0.5;
    // Fixed point 16.16, shifted by half a texel so that >> 16 gives the upper-left tap.
    int64_t u = std::llround((iux * xc + qu - 0.5) * 65536), v = std::llround((ivx * xc + qv - 0.5) * 65536);
    // An integer step times the skipped pixels equals walking them one by one, so clipping adds no
    // rounding of its own.
    u += du * (x0 - start);
    v += dv * (x0 - start);
    Rgba* d = fb.pixels.data() + size_t(y) * fb.width + x0;
    // Tested after rounding, so half turns and tilts too slight to register in 16.16 also take the
    // fixed-row path.
    if (dv == 0) sample_row<kModulate, true>(d, x1 - x0, u, v, du, dv, tex, cu0, cu1, cv0, cv1, mod);
    else sample_row<kModulate, false>(d, x1 - x0, u, v, du, dv, tex, cu0, cu1, cv0, cv1, mod);
  }
}

}  // namespace

void turn(double deg, double& s, double& c) {
  // Most draws are not turned: what the quarter turns below give 0 (or -0), without the
  // library's remainder and roundings, which every placement of a card would call.
  if (deg == 0) {
    s = 0, c = 1;
    return;
  }
  // fmod keeps the sign of deg and gives NaN for infinities: -90 becomes 270, and a non-finite
  // angle counts as 0.
  double r = std::fmod(deg, 360.0);
  if (!std::isfinite(r)) r = 0;
  if (r < 0) r += 360;
  const double quarter = r / 90.0;
  if (std::abs(quarter - std::round(quarter)) < 1e-9) {
    // The fifth entry serves angles that round up to a full turn, as when 360 is added to a tiny
    // negative remainder.
    static constexpr double kSin[] = {0, 1, 0, -1, 0}, kCos[] = {1, 0, -1, 0, 1};
    const int q = static_cast<int>(std::round(quarter));
    s = kSin[q];
    c = kCos[q];
    return;
  }
  s = std::sin(r * kPi / 180);
  c = std::cos(r * kPi / 180);
}

Affine place(double out_scale, double texel_scale, double x, double y, double xs, double ys, double rot, double ox,
             double oy) {
  double s = 0, c = 1;
  turn(rot, s, c);
  const double k = out_scale / texel_scale;
  Affine m;
  m.a = k * c * xs;
  m.b = k * s * ys;
  m.c = -k * s * xs;
  m.d = k * c * ys;
  // The offsets cancel the anchor's own mapped position. With both scales 1, rot = 90, (x, y) =
  // (100, 50) and (ox, oy) = (10, 20), e = 80 and f = 60, so texel (10, 20) lands on (100, 50).
  m.e = out_scale * (x - c * xs * ox - s * ys * oy);
  m.f = out_scale * (y + s * xs * ox - c * ys * oy);
  return m;
}

Rect mapped_bounds(const Affine& m, double u0, double v0, double u1, double v1) {
  if (!m.finite()) return {};
  double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
  // An affine map takes its extremes at the corners, so four points suffice even for a turned
  // rectangle.
  const double us[] = {u0, u1, u1, u0}, vs[] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    const double X = m.a * us[i] + m.b * vs[i] + m.e, Y = m.c * us[i] + m.d * vs[i] + m.f;
    l = std::min(l, X), r = std::max(r, X), t = std::min(t, Y), b = std::max(b, Y);
  }
  return {l, t, r - l, b - t};
}

// Ignores e and f, so a fractional offset still counts as a translation.
bool is_translation(const Affine& m) {
  constexpr double kTol = 1e-9;
  return std::abs(m.a - 1) < kTol && std::abs(m.d - 1) < kTol && std::abs(m.b) < kTol && std::abs(m.c) < kTol;
}

void draw_texture(Bitmap& fb, const PixelBox& clip, const Texture& tex, double u0, double v0, double u1, double v1,
                  const Affine& m, const Modulation& mod) {
  if (tex.w <= 0 || tex.h <= 0 || mod.a == 0 || !m.finite()) return;
  // m still refers to the whole texture's coordinates, so trimming the rectangle doesn't shift
  // what remains.
  u0 = std::max(u0, 0.0), v0 = std::max(v0, 0.0), u1 = std::min(u1, double(tex.w)), v1 = std::min(v1, double(tex.h));
  if (u1 <= u0 || v1 <= v0) return;
  if (is_translation(m)) {
    const PixelBox src{to_int(std::round(u0)), to_int(std::round(v0)), to_int(std::round(u1)),
                       to_int(std::round(v1))};
    // Unscaled draws snap to the nearest pixel instead of being filtered: an offset of 10.4 draws
    // at 10.
    const int dx = to_int(std::round(m.e)), dy = to_int(std::round(m.f));
    blit(fb, clip, tex, src, dx, dy, mod);
    return;
  }
  if (mod.identity()) sample_affine<false>(fb, clip, tex, u0, v0, u1, v1, m, mod);
  else sample_affine<true>(fb, clip, tex, u0, v0, u1, v1, m, mod);
}

}  // namespace qv::raster
