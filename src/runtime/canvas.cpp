// Software rasteriser behind the display list. Every image draw goes through a cached,
// premultiplied copy of its frame (shaded once per frame and parameter set). A draw at its
// own size is a blit, through per-row tables that copy opaque stretches and skip clear
// ones; an unrotated scaled draw is area-filtered once into a copy kept at that scale and
// then blitted too; only turned draws are sampled (bilinear, from halved levels when
// strongly shrunk). The framebuffer is always opaque, which keeps "over" a plain lerp.
#include "runtime/canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/font.h"
#include "runtime/png.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Padding of a command's pixel bounds: bilinear spread, pixel snapping and glyph rounding.
constexpr int kBoundsPad = 3;
constexpr size_t kTextureBudget = 64u << 20;
constexpr int kMaxDirtyRects = 8;
constexpr int kMergeGap = 8;  // pixels; rects closer than this are repainted as one

inline uint32_t div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

int to_int(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
  PixelBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? PixelBox{} : r;
}
PixelBox unite(const PixelBox& a, const PixelBox& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
bool near(const PixelBox& a, const PixelBox& b, int gap) {
  return a.x0 <= b.x1 + gap && b.x0 <= a.x1 + gap && a.y0 <= b.y1 + gap && b.y0 <= a.y1 + gap;
}
PixelBox box_of(const Rect& r) {
  return {to_int(std::floor(r.left)), to_int(std::floor(r.top)), to_int(std::ceil(r.right())),
          to_int(std::ceil(r.bottom()))};
}
Rect rect_of(const PixelBox& b) { return {double(b.x0), double(b.y0), double(b.x1 - b.x0), double(b.y1 - b.y0)}; }

// A stretch of one texture row worth drawing: opaque runs are copied, the rest blended.
struct Run {
  int x0 = 0, x1 = 0;
  bool opaque = false;
};

// Premultiplied texels, as stored in the texture cache. Textures that are blitted often
// also carry, per row, the runs that are not fully transparent (rows [row_runs[y],
// row_runs[y + 1]) of `runs`); without them every texel is blended.
struct Texture {
  int w = 0, h = 0;
  std::vector<Rgba> px;
  std::vector<uint32_t> row_runs;
  std::vector<Run> runs;
  bool has_runs() const { return row_runs.size() == size_t(h) + 1; }
};

// Opaque stretches shorter than this are blended: a copy call costs more than it saves.
constexpr int kMinCopy = 16;
// Transparent gaps shorter than this are blended through rather than split off.
constexpr int kMinSkip = 8;

void build_runs(Texture& t) {
  t.row_runs.assign(1, 0);
  t.runs.clear();
  for (int y = 0; y < t.h; ++y) {
    const Rgba* row = t.px.data() + size_t(y) * t.w;
    const size_t first = t.runs.size();
    int x = 0;
    while (x < t.w) {
      const uint8_t a = row[x].a;
      int end = x + 1;
      if (a == 0) {
        while (end < t.w && row[end].a == 0) ++end;
        // A short gap inside drawn texels joins the blended run before it.
        if (end - x < kMinSkip && t.runs.size() > first && end < t.w && !t.runs.back().opaque &&
            t.runs.back().x1 == x) {
          t.runs.back().x1 = end;
        }
        x = end;
        continue;
      }
      if (a == 255) {
        while (end < t.w && row[end].a == 255) ++end;
      } else {
        while (end < t.w && row[end].a != 255 && row[end].a != 0) ++end;
      }
      const bool opaque = a == 255 && end - x >= kMinCopy;
      if (t.runs.size() > first && t.runs.back().x1 == x && !opaque && !t.runs.back().opaque) t.runs.back().x1 = end;
      else t.runs.push_back({x, end, opaque});
      x = end;
    }
    t.row_runs.push_back(static_cast<uint32_t>(t.runs.size()));
  }
}

// Texel-to-pixel mapping: X = a*u + b*v + e, Y = c*u + d*v + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  bool finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
           std::isfinite(f);
  }
};

// Sine and cosine of a counterclockwise angle, exact at quarter turns so that rotated art
// lands on whole pixels.
void turn(double deg, double& s, double& c) {
  double r = std::fmod(deg, 360.0);
  if (!std::isfinite(r)) r = 0;
  if (r < 0) r += 360;
  const double quarter = r / 90.0;
  if (std::abs(quarter - std::round(quarter)) < 1e-9) {
    static constexpr double kSin[] = {0, 1, 0, -1, 0}, kCos[] = {1, 0, -1, 0, 1};
    const int q = static_cast<int>(std::round(quarter));
    s = kSin[q];
    c = kCos[q];
    return;
  }
  s = std::sin(r * kPi / 180);
  c = std::cos(r * kPi / 180);
}

// A texture of `texel_scale` texels per logical unit, whose texel point (ox, oy) * scale
// lands on logical (x, y), scaled and then turned counterclockwise there; output in units
// of `out_scale` per logical unit. Screen y points down, so counterclockwise is -y.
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
  m.e = out_scale * (x - c * xs * ox - s * ys * oy);
  m.f = out_scale * (y + s * xs * ox - c * ys * oy);
  return m;
}

// Bounds of the texel rectangle [u0,u1) x [v0,v1) once mapped.
Rect mapped_bounds(const Affine& m, double u0, double v0, double u1, double v1) {
  if (!m.finite()) return {};
  double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
  const double us[] = {u0, u1, u1, u0}, vs[] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    const double X = m.a * us[i] + m.b * vs[i] + m.e, Y = m.c * us[i] + m.d * vs[i] + m.f;
    l = std::min(l, X), r = std::max(r, X), t = std::min(t, Y), b = std::max(b, Y);
  }
  return {l, t, r - l, b - t};
}

// Tint and alpha as factors 0..256 on premultiplied channels.
struct Modulation {
  uint32_t r = 256, g = 256, b = 256, a = 256;
  bool identity() const { return r == 256 && g == 256 && b == 256 && a == 256; }
};
Modulation modulation(Rgba tint, double alpha) {
  const double at = std::clamp(std::isfinite(alpha) ? alpha : 0.0, 0.0, 1.0) * tint.a / 255.0;
  auto f = [&](double v) { return static_cast<uint32_t>(std::lround(v * 256)); };
  return {f(at * tint.r / 255.0), f(at * tint.g / 255.0), f(at * tint.b / 255.0), f(at)};
}

// "Over" of a premultiplied source onto the opaque framebuffer.
inline void over(Rgba& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  const uint32_t ia = 255 - a;
  d.r = static_cast<uint8_t>(std::min<uint32_t>(255, r + div255(d.r * ia)));
  d.g = static_cast<uint8_t>(std::min<uint32_t>(255, g + div255(d.g * ia)));
  d.b = static_cast<uint8_t>(std::min<uint32_t>(255, b + div255(d.b * ia)));
}

template <bool kModulate>
inline void put(Rgba& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a, const Modulation& m) {
  if constexpr (kModulate) {
    r = (r * m.r + 128) >> 8;
    g = (g * m.g + 128) >> 8;
    b = (b * m.b + 128) >> 8;
    a = (a * m.a + 128) >> 8;
  }
  if (a == 0) return;
  if (a >= 255) {
    d = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
    return;
  }
  over(d, r, g, b, a);
}

// Texels as little-endian words (r in the low byte), lerped two channels per multiply.
static_assert(std::endian::native == std::endian::little, "packed texel arithmetic assumes little-endian words");
inline uint32_t word(const Rgba* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
inline uint32_t lerp_word(uint32_t a, uint32_t b, uint32_t f) {
  const uint32_t g = 256 - f;
  const uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f + 0x00800080u) >> 8) & 0x00ff00ffu;
  const uint32_t ga = ((((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f + 0x00800080u) >> 8) & 0x00ff00ffu;
  return rb | (ga << 8);
}
inline uint32_t bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
  // Flat areas (most of a card) need no arithmetic.
  if (((p00 ^ p10) | (p01 ^ p11) | (p00 ^ p01)) == 0) return p00;
  return lerp_word(lerp_word(p00, p10, fx), lerp_word(p01, p11, fx), fy);
}
// "Over" on whole words. No lane can carry: premultiplied channels never exceed alpha
// (every step here is monotonic), so s + d * (255 - a) / 255 stays within 255.
inline uint32_t over_word(uint32_t d, uint32_t s) {
  const uint32_t ia = 255 - (s >> 24);
  uint32_t rb = (d & 0x00ff00ffu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  uint32_t g = ((d >> 8) & 255) * ia + 128;
  g = ((g + (g >> 8)) >> 8) & 255;
  return (s + (rb | (g << 8))) | 0xff000000u;
}
template <bool kModulate>
inline void put_word(Rgba& d, uint32_t w, const Modulation& m) {
  if constexpr (kModulate) {
    put<true>(d, w & 255, (w >> 8) & 255, (w >> 16) & 255, w >> 24, m);
  } else {
    const uint32_t a = w >> 24;
    if (a == 0) return;
    if (a != 255) w = over_word(word(&d), w);
    std::memcpy(static_cast<void*>(&d), &w, sizeof w);
  }
}

// One texel to one pixel at a whole-pixel offset. With run tables, transparent stretches
// are skipped and opaque ones copied.
template <bool kModulate>
void blit(Bitmap& fb, const PixelBox& clip, const Texture& tex, const PixelBox& src, int dx, int dy,
          const Modulation& m) {
  const PixelBox dst = intersect({dx + src.x0, dy + src.y0, dx + src.x1, dy + src.y1}, clip);
  if (dst.empty()) return;
  const bool runs = tex.has_runs();
  const int sx0 = dst.x0 - dx, sx1 = dst.x1 - dx;
  for (int y = dst.y0; y < dst.y1; ++y) {
    const Rgba* s = tex.px.data() + size_t(y - dy) * tex.w;
    Rgba* const d = fb.pixels.data() + size_t(y) * fb.width + dst.x0;  // under texel sx0
    if (!runs) {
      for (int x = sx0; x < sx1; ++x) put_word<kModulate>(d[x - sx0], word(s + x), m);
      continue;
    }
    const Run* r = tex.runs.data() + tex.row_runs[size_t(y - dy)];
    const Run* end = tex.runs.data() + tex.row_runs[size_t(y - dy) + 1];
    for (; r != end && r->x0 < sx1; ++r) {
      const int x0 = std::max(r->x0, sx0), x1 = std::min(r->x1, sx1);
      if (x0 >= x1) continue;
      if (!kModulate && r->opaque) {
        std::memcpy(static_cast<void*>(d + (x0 - sx0)), s + x0, size_t(x1 - x0) * sizeof(Rgba));
        continue;
      }
      for (int x = x0; x < x1; ++x) put_word<kModulate>(d[x - sx0], word(s + x), m);
    }
  }
}

// Narrows [lo, hi) of pixel-centre x to where lo_v <= p*x + q < hi_v.
void restrict_span(double p, double q, double lo_v, double hi_v, double& lo, double& hi) {
  if (std::abs(p) < 1e-12) {
    if (q < lo_v || q >= hi_v) hi = lo - 1;
    return;
  }
  double a = (lo_v - q) / p, b = (hi_v - q) / p;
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
  if (!m.finite() || std::abs(det) < 1e-12) return;
  const double iux = m.d / det, iuy = -m.b / det, ivx = -m.c / det, ivy = m.a / det;
  const PixelBox whole = box_of(mapped_bounds(m, u0, v0, u1, v1));
  const PixelBox area = intersect(whole, clip);
  if (area.empty()) return;
  // Samples never read outside the drawn texel rectangle (clamp to its edge).
  const int cu0 = std::clamp(to_int(std::floor(u0)), 0, tex.w - 1);
  const int cu1 = std::clamp(to_int(std::ceil(u1)) - 1, cu0, tex.w - 1);
  const int cv0 = std::clamp(to_int(std::floor(v0)), 0, tex.h - 1);
  const int cv1 = std::clamp(to_int(std::ceil(v1)) - 1, cv0, tex.h - 1);
  const int64_t du = std::llround(iux * 65536), dv = std::llround(ivx * 65536);
  constexpr double kEps = 1e-6;
  for (int y = area.y0; y < area.y1; ++y) {
    const double yc = y + 0.5 - m.f;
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
    u += du * (x0 - start);
    v += dv * (x0 - start);
    Rgba* d = fb.pixels.data() + size_t(y) * fb.width + x0;
    if (dv == 0) sample_row<kModulate, true>(d, x1 - x0, u, v, du, dv, tex, cu0, cu1, cv0, cv1, mod);
    else sample_row<kModulate, false>(d, x1 - x0, u, v, du, dv, tex, cu0, cu1, cv0, cv1, mod);
  }
}

bool is_translation(const Affine& m) {
  constexpr double kTol = 1e-9;
  return std::abs(m.a - 1) < kTol && std::abs(m.d - 1) < kTol && std::abs(m.b) < kTol && std::abs(m.c) < kTol;
}

// Draws texel rectangle [u0,u1) x [v0,v1) of `tex` through `m`: whole-pixel blit when
// the mapping is a pure translation, bilinear sampling otherwise.
void draw_texture(Bitmap& fb, const PixelBox& clip, const Texture& tex, double u0, double v0, double u1, double v1,
                  const Affine& m, const Modulation& mod) {
  if (tex.w <= 0 || tex.h <= 0 || mod.a == 0 || !m.finite()) return;
  u0 = std::max(u0, 0.0), v0 = std::max(v0, 0.0), u1 = std::min(u1, double(tex.w)), v1 = std::min(v1, double(tex.h));
  if (u1 <= u0 || v1 <= v0) return;
  if (is_translation(m)) {
    const PixelBox src{to_int(std::round(u0)), to_int(std::round(v0)), to_int(std::round(u1)),
                       to_int(std::round(v1))};
    const int dx = to_int(std::round(m.e)), dy = to_int(std::round(m.f));
    if (mod.identity()) blit<false>(fb, clip, tex, src, dx, dy, mod);
    else blit<true>(fb, clip, tex, src, dx, dy, mod);
    return;
  }
  if (mod.identity()) sample_affine<false>(fb, clip, tex, u0, v0, u1, v1, m, mod);
  else sample_affine<true>(fb, clip, tex, u0, v0, u1, v1, m, mod);
}

// One premultiplied colour over a row of pixels, exactly as over() does pixel by pixel
// (the alpha lane is multiplied by 255, which keeps it). Four pixels at a time in 16-bit
// lanes: large translucent fills (a shade over half the screen) are common enough to matter.
// A premultiplied channel never exceeds `a`, so no lane passes 255.
void over_span(Rgba* d, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  using U8x16 = uint8_t __attribute__((vector_size(16)));
  using U16x16 = uint16_t __attribute__((vector_size(32)));
  const uint16_t ia = static_cast<uint16_t>(255 - a);
  const uint16_t rr = static_cast<uint16_t>(r), gg = static_cast<uint16_t>(g), bb = static_cast<uint16_t>(b);
  const U16x16 mul = {ia, ia, ia, 255, ia, ia, ia, 255, ia, ia, ia, 255, ia, ia, ia, 255};
  const U16x16 add = {rr, gg, bb, 0, rr, gg, bb, 0, rr, gg, bb, 0, rr, gg, bb, 0};
  uint8_t* p = reinterpret_cast<uint8_t*>(d);
  int i = 0;
  for (; i + 4 <= n; i += 4, p += 16) {
    U8x16 bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    U16x16 v = __builtin_convertvector(bytes, U16x16) * mul + 128;
    v = ((v + (v >> 8)) >> 8) + add;
    bytes = __builtin_convertvector(v, U8x16);
    std::memcpy(p, &bytes, sizeof bytes);
  }
  for (; i < n; ++i) over(d[i], r, g, b, a);
}

// Straight-alpha colour over a pixel box, with fractional edges weighted by coverage.
void fill(Bitmap& fb, const PixelBox& clip, double l, double t, double r, double b, Rgba color) {
  l = std::max(l, double(clip.x0)), t = std::max(t, double(clip.y0));
  r = std::min(r, double(clip.x1)), b = std::min(b, double(clip.y1));
  if (!(r > l && b > t) || color.a == 0) return;
  const int x0 = to_int(std::floor(l)), x1 = to_int(std::ceil(r));
  const int y0 = to_int(std::floor(t)), y1 = to_int(std::ceil(b));
  auto coverage = [](int i, double lo, double hi) { return std::min(i + 1.0, hi) - std::max(double(i), lo); };
  auto paint_span = [&color](Rgba* d, int n, double cov) {
    const uint32_t a = static_cast<uint32_t>(std::round(cov * color.a));
    if (a == 0 || n <= 0) return;
    if (a >= 255) {
      std::fill(d, d + n, color);
      return;
    }
    const uint32_t pr = div255(color.r * a), pg = div255(color.g * a), pb = div255(color.b * a);
    over_span(d, n, pr, pg, pb, a);
  };
  const double first_col = coverage(x0, l, r), last_col = coverage(x1 - 1, l, r);
  for (int y = y0; y < y1; ++y) {
    const double row = coverage(y, t, b);
    Rgba* d = fb.pixels.data() + size_t(y) * fb.width;
    if (x1 - x0 == 1) {
      paint_span(d + x0, 1, row * first_col);
      continue;
    }
    paint_span(d + x0, 1, row * first_col);
    paint_span(d + x0 + 1, x1 - x0 - 2, row);
    paint_span(d + x1 - 1, 1, row * last_col);
  }
}

// A glyph mask in a straight colour at a whole-pixel position.
void blit_mask(Bitmap& fb, const PixelBox& clip, const Font::Glyph& g, int gx, int gy, Rgba color) {
  const PixelBox dst = intersect({gx, gy, gx + g.width, gy + g.height}, clip);
  if (dst.empty()) return;
  for (int y = dst.y0; y < dst.y1; ++y) {
    const uint8_t* m = g.coverage.data() + size_t(y - gy) * g.width + (dst.x0 - gx);
    Rgba* d = fb.pixels.data() + size_t(y) * fb.width + dst.x0;
    for (int n = dst.x1 - dst.x0; n > 0; --n, ++m, ++d) {
      if (*m == 0) continue;
      const uint32_t a = div255(uint32_t{*m} * color.a);
      if (a >= 255) *d = color;
      else if (a) over(*d, div255(color.r * a), div255(color.g * a), div255(color.b * a), a);
    }
  }
}

// Cheap identity of a frame's content, so a set rebuilt at a reused address is noticed.
uint64_t fingerprint(const Bitmap& b) {
  uint64_t h = 1469598103934665603ull ^ (uint64_t(b.width) << 32) ^ uint64_t(b.height);
  const size_t n = b.pixels.size();
  for (size_t k = 0; k < 16 && n; ++k) {
    const Rgba p = b.pixels[(n - 1) * k / 15];
    h = (h ^ (p.r | (p.g << 8) | (p.b << 16) | (uint32_t(p.a) << 24))) * 1099511628211ull;
  }
  return h;
}

Texture halve(const Texture& t) {
  Texture out;
  out.w = (t.w + 1) / 2;
  out.h = (t.h + 1) / 2;
  out.px.resize(size_t(out.w) * out.h);
  for (int y = 0; y < out.h; ++y) {
    const Rgba* r0 = t.px.data() + size_t(std::min(2 * y, t.h - 1)) * t.w;
    const Rgba* r1 = t.px.data() + size_t(std::min(2 * y + 1, t.h - 1)) * t.w;
    for (int x = 0; x < out.w; ++x) {
      const int xa = std::min(2 * x, t.w - 1), xb = std::min(2 * x + 1, t.w - 1);
      const Rgba a = r0[xa], b = r0[xb], c = r1[xa], d = r1[xb];
      out.px[size_t(y) * out.w + x] = {static_cast<uint8_t>((a.r + b.r + c.r + d.r + 2) >> 2),
                                       static_cast<uint8_t>((a.g + b.g + c.g + d.g + 2) >> 2),
                                       static_cast<uint8_t>((a.b + b.b + c.b + d.b + 2) >> 2),
                                       static_cast<uint8_t>((a.a + b.a + c.a + d.a + 2) >> 2)};
    }
  }
  return out;
}

// --- Resampling of unrotated scaled draws ---
//
// One axis of such a draw: texel coordinate t lands on pixel scale * t + base + phase,
// with base whole and phase in [0, 1). Pixels are counted from base, so a draw's pixels
// come out the same wherever it stands (at the same phase) and whichever part of it is
// repainted: a cached copy and a direct draw agree texel for texel.
struct Axis {
  double scale = 1, phase = 0, base = 0;
  double t0 = 0, t1 = 0;  // texel range drawn
  int n = 0;              // texels in the texture along this axis
  // Pixels (from base) whose centres fall inside the texel range.
  int p0 = 0, p1 = 0;
};

// Largest |coordinate| the resampler takes on; beyond it the general sampler draws.
constexpr double kResampleLimit = 1e7;

bool resamplable_axis(double scale, double offset, int n) {
  return std::isfinite(scale) && std::isfinite(offset) && std::abs(scale) >= 1e-9 &&
         std::abs(offset) <= kResampleLimit && std::abs(scale) * n <= kResampleLimit;
}

// False when no pixel centre falls inside the texel range.
bool make_axis(double scale, double offset, double t0, double t1, int n, Axis& a) {
  a.scale = scale;
  a.base = std::floor(offset);
  a.phase = offset - a.base;
  a.t0 = t0, a.t1 = t1, a.n = n;
  constexpr double kEps = 1e-6;
  const double lo = std::min(scale * t0, scale * t1) + a.phase, hi = std::max(scale * t0, scale * t1) + a.phase;
  a.p0 = to_int(std::ceil(lo - 0.5 - kEps));
  a.p1 = to_int(std::ceil(hi - 0.5 - kEps));
  return a.p1 > a.p0;
}

// Taps of one axis for a run of pixels: per pixel the first texel and weights summing to
// 256. Minification averages the texels under the pixel (area filter); magnification
// interpolates the two nearest (bilinear). Taps stay inside the drawn texel range.
struct AxisFilter {
  std::vector<int> first, offset;  // offset: into weight, per pixel and one past the end
  std::vector<uint16_t> weight;
  int lo = 0, hi = 0;  // texels touched: [lo, hi)
  int taps(size_t i) const { return offset[i + 1] - offset[i]; }
};

void build_filter(const Axis& a, int p0, int p1, AxisFilter& f, std::vector<double>& tmp) {
  f.first.clear(), f.offset.assign(1, 0), f.weight.clear();
  f.lo = std::numeric_limits<int>::max(), f.hi = std::numeric_limits<int>::min();
  const int c0 = std::clamp(to_int(std::floor(a.t0)), 0, a.n - 1);
  const int c1 = std::clamp(to_int(std::ceil(a.t1)) - 1, c0, a.n - 1);
  const double width = 1 / std::abs(a.scale);
  for (int p = p0; p < p1; ++p) {
    const double centre = (p + 0.5 - a.phase) / a.scale;  // in texels
    int first = 0;
    tmp.clear();
    if (width > 1) {
      const double lo = std::max(centre - width / 2, a.t0), hi = std::min(centre + width / 2, a.t1);
      if (hi > lo) {
        first = std::clamp(to_int(std::floor(lo)), c0, c1);
        const int last = std::clamp(to_int(std::ceil(hi)) - 1, first, c1);
        for (int t = first; t <= last; ++t) tmp.push_back(std::max(0.0, std::min(hi, t + 1.0) - std::max(lo, double(t))));
      }
    } else {
      const double c = centre - 0.5;
      const double t = std::floor(c);
      const int ta = std::clamp(to_int(t), c0, c1), tb = std::clamp(to_int(t) + 1, c0, c1);
      first = ta;
      if (ta == tb) tmp.push_back(1);
      else tmp.push_back(1 - (c - t)), tmp.push_back(c - t);
    }
    double sum = 0;
    for (double w : tmp) sum += w;
    if (!(sum > 0)) {
      first = std::clamp(to_int(std::floor(centre)), c0, c1);
      tmp.assign(1, 1.0);
      sum = 1;
    }
    // Cumulative rounding: whole weights that never go negative and sum to 256.
    double cum = 0;
    int given = 0;
    for (double w : tmp) {
      cum += w;
      const int upto = static_cast<int>(std::lround(cum / sum * 256));
      f.weight.push_back(static_cast<uint16_t>(upto - given));
      given = upto;
    }
    f.first.push_back(first);
    f.offset.push_back(static_cast<int>(f.weight.size()));
    f.lo = std::min(f.lo, first);
    f.hi = std::max(f.hi, first + static_cast<int>(tmp.size()));
  }
}

struct ResampleScratch {
  AxisFilter fx, fy;
  std::vector<double> tmp;
  std::vector<int> across_first;        // fx.first from fx.lo
  std::vector<uint16_t> across_weight;  // fx's weights, `taps` per pixel, zero-padded
  std::vector<uint16_t> acc;            // one row of channel sums
  std::vector<uint32_t> line;           // one row filtered down: texel columns from fx.lo, then padding
  Texture out;                          // a direct draw's pixels
};

// One line filtered across with a fixed number of taps per pixel: no branch per pixel.
template <int kTaps>
void filter_across(const uint32_t* line, const int* first, const uint16_t* weight, int taps, Rgba* out, size_t n) {
  const int k_taps = kTaps > 0 ? kTaps : taps;
  for (size_t i = 0; i < n; ++i, weight += k_taps) {
    const uint32_t* t = line + first[i];
    uint32_t rb = 0x00800080u, ga = 0x00800080u;
    for (int k = 0; k < k_taps; ++k) {
      rb += (t[k] & 0x00ff00ffu) * weight[k];
      ga += ((t[k] >> 8) & 0x00ff00ffu) * weight[k];
    }
    const uint32_t v = ((rb >> 8) & 0x00ff00ffu) | (ga & 0xff00ff00u);
    std::memcpy(static_cast<void*>(out + i), &v, sizeof v);
  }
}

// Pixels [box) (counted from the axes' bases) of the draw into `out`, premultiplied: per
// output row the texel rows are weighted down into one line (a plain loop over channels,
// which vectorises), then the line is filtered across. Every step rounds a convex sum of
// the same weights for each channel, so no channel exceeds its alpha (what "over" needs).
void resample(const Texture& src, const Axis& ax, const Axis& ay, const PixelBox& box, Texture& out,
              ResampleScratch& sc) {
  out.w = box.x1 - box.x0, out.h = box.y1 - box.y0;
  out.px.resize(size_t(out.w) * out.h);
  out.row_runs.clear(), out.runs.clear();
  build_filter(ax, box.x0, box.x1, sc.fx, sc.tmp);
  build_filter(ay, box.y0, box.y1, sc.fy, sc.tmp);
  const AxisFilter &fx = sc.fx, &fy = sc.fy;
  const size_t cols = size_t(fx.hi - fx.lo), lanes = 4 * cols, w = size_t(out.w);
  // Across, every pixel takes as many taps as the widest: the extra ones weigh nothing and
  // read the zero padding past the line's end.
  int taps = 1;
  for (size_t i = 0; i < w; ++i) taps = std::max(taps, fx.taps(i));
  sc.across_first.resize(w);
  sc.across_weight.assign(w * size_t(taps), 0);
  for (size_t i = 0; i < w; ++i) {
    sc.across_first[i] = fx.first[i] - fx.lo;
    std::copy(fx.weight.begin() + fx.offset[i], fx.weight.begin() + fx.offset[i + 1],
              sc.across_weight.begin() + long(i) * taps);
  }
  sc.acc.resize(lanes);
  sc.line.assign(cols + size_t(taps), 0);
  uint16_t* const acc = sc.acc.data();
  for (int j = 0; j < out.h; ++j) {
    const int first = fy.first[size_t(j)], n = fy.taps(size_t(j));
    const uint16_t* wy = fy.weight.data() + fy.offset[size_t(j)];
    const Rgba* top = src.px.data() + size_t(first) * src.w + fx.lo;
    if (n == 1) {
      std::memcpy(sc.line.data(), top, cols * sizeof(Rgba));
    } else {
      // Sums of weights 256 times bytes stay below 65536.
      std::fill(acc, acc + lanes, uint16_t{0});
      for (int k = 0; k < n; ++k) {
        const uint8_t* row = reinterpret_cast<const uint8_t*>(top + size_t(k) * src.w);
        const uint16_t f = wy[k];
        for (size_t c = 0; c < lanes; ++c) acc[c] = static_cast<uint16_t>(acc[c] + row[c] * f);
      }
      uint8_t* bytes = reinterpret_cast<uint8_t*>(sc.line.data());
      for (size_t c = 0; c < lanes; ++c) bytes[c] = static_cast<uint8_t>((acc[c] + 128) >> 8);
    }
    Rgba* const o = out.px.data() + size_t(j) * w;
    const uint32_t* line = sc.line.data();
    const int* first_of = sc.across_first.data();
    const uint16_t* weight = sc.across_weight.data();
    switch (taps) {
      case 1: filter_across<1>(line, first_of, weight, taps, o, w); break;
      case 2: filter_across<2>(line, first_of, weight, taps, o, w); break;
      case 3: filter_across<3>(line, first_of, weight, taps, o, w); break;
      case 4: filter_across<4>(line, first_of, weight, taps, o, w); break;
      default: filter_across<0>(line, first_of, weight, taps, o, w); break;
    }
  }
}

}  // namespace

// Premultiplied (and shaded) copies of the frames drawn recently, least recently used
// dropped first once over budget. Beside its halved levels a frame keeps copies resampled
// for the unrotated scales it is drawn at, so that a steady scaled draw is a blit. Only
// steady scales are copied, those drawn in two frames running: a flap's scale changes
// every frame and would only churn the cache.
struct Canvas::TextureCache {
  struct Scale {
    double sx = 0, sy = 0;
    uint64_t seen = 0;
    bool steady = false;
  };
  struct Scaled {
    // Key: scale and phase per axis, and the texel range drawn.
    double sx = 0, sy = 0, px = 0, py = 0, u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    uint64_t seen = 0;  // frame of the last draw
    Texture tex;        // pixels [p0, p1) of both axes
  };
  struct Entry {
    const ImageSet* set = nullptr;
    int frame = 0;
    const ShaderProgram* shader = nullptr;
    std::array<float, kMaxShaderFloats> params{};
    const Rgba* source = nullptr;
    uint64_t print = 0;
    std::vector<Texture> levels;
    std::vector<Scaled> scaled;
    size_t bytes = 0;
    uint64_t used = 0;
  };
  static constexpr size_t kMaxScaled = 8;  // scaled copies of one frame of art
  static constexpr size_t kMaxScales = 32;
  static constexpr long long kMaxScaledPixels = 4 << 20;

  std::vector<Scale> scales;

  std::vector<std::unique_ptr<Entry>> entries;
  size_t bytes = 0;
  uint64_t clock = 0;
  uint64_t frame = 0;  // finish_frame count
  ResampleScratch scratch;

  Entry& entry(const ImageSet& set, int frame_index, const ShaderProgram* shader,
               const std::array<float, kMaxShaderFloats>& params) {
    const Bitmap& src = set.frames[size_t(frame_index)];
    if (shader != nullptr && shader->fragment == nullptr) shader = nullptr;
    const uint64_t print = fingerprint(src);
    Entry* e = nullptr;
    for (auto& cand : entries) {
      if (cand->set == &set && cand->frame == frame_index && cand->shader == shader &&
          (shader == nullptr || cand->params == params)) {
        e = cand.get();
        break;
      }
    }
    if (e != nullptr && (e->source != src.pixels.data() || e->print != print)) {
      bytes -= e->bytes;
      e->levels.clear();
      e->scaled.clear();
      e->bytes = 0;
    }
    if (e == nullptr) {
      entries.push_back(std::make_unique<Entry>());
      e = entries.back().get();
      e->set = &set;
      e->frame = frame_index;
      e->shader = shader;
      if (shader) e->params = params;
    }
    e->used = ++clock;
    if (e->levels.empty()) {
      e->source = src.pixels.data();
      e->print = print;
      Texture t;
      t.w = src.width;
      t.h = src.height;
      t.px.resize(src.pixels.size());
      // Art is mostly a few flat colours: a texel like the last one costs no shading.
      Rgba last_in{0, 0, 0, 0}, last_out = shade(last_in, shader, e->params.data());
      for (size_t i = 0; i < src.pixels.size(); ++i) {
        const Rgba p = src.pixels[i];
        if (!(p == last_in)) last_in = p, last_out = shade(p, shader, e->params.data());
        t.px[i] = last_out;
      }
      build_runs(t);
      add(*e, std::move(t));
      evict(e);
    }
    return *e;
  }

  const Texture& get(const ImageSet& set, int frame_index, const ShaderProgram* shader,
                     const std::array<float, kMaxShaderFloats>& params, int level) {
    Entry& e = entry(set, frame_index, shader, params);
    while (int(e.levels.size()) <= level) add(e, halve(e.levels.back()));
    evict(&e);
    return e.levels[size_t(level)];
  }

  // Whether draws at this scale have been seen in two frames running.
  bool steady(double sx, double sy) {
    for (Scale& c : scales) {
      if (c.sx == sx && c.sy == sy) {
        if (c.seen + 1 == frame) c.steady = true;
        c.seen = frame;
        return c.steady;
      }
    }
    if (scales.size() >= kMaxScales) {
      scales.erase(std::min_element(scales.begin(), scales.end(),
                                    [](const Scale& x, const Scale& y) { return x.seen < y.seen; }));
    }
    scales.push_back({sx, sy, frame, false});
    return false;
  }

  // The resampled copy of a draw, built now if its scale is steady; nullptr when it has none.
  const Texture* scaled(Entry& e, const Axis& ax, const Axis& ay, double u0, double v0, double u1, double v1) {
    const bool keep = steady(ax.scale, ay.scale);
    Scaled* hit = nullptr;
    for (Scaled& c : e.scaled) {
      if (c.sx == ax.scale && c.sy == ay.scale && c.px == ax.phase && c.py == ay.phase && c.u0 == u0 &&
          c.v0 == v0 && c.u1 == u1 && c.v1 == v1) {
        hit = &c;
        break;
      }
    }
    if (hit != nullptr) {
      hit->seen = frame;
      return &hit->tex;
    }
    if (!keep || (long long)(ax.p1 - ax.p0) * (ay.p1 - ay.p0) > kMaxScaledPixels) return nullptr;
    if (e.scaled.size() >= kMaxScaled) {
      auto oldest = std::min_element(e.scaled.begin(), e.scaled.end(),
                                     [](const Scaled& x, const Scaled& y) { return x.seen < y.seen; });
      const size_t b = oldest->tex.px.size() * sizeof(Rgba);
      bytes -= b;
      e.bytes -= b;
      e.scaled.erase(oldest);
    }
    Scaled& c = e.scaled.emplace_back();
    c.sx = ax.scale, c.sy = ay.scale, c.px = ax.phase, c.py = ay.phase;
    c.u0 = u0, c.v0 = v0, c.u1 = u1, c.v1 = v1;
    c.seen = frame;
    resample(e.levels[0], ax, ay, {ax.p0, ay.p0, ax.p1, ay.p1}, c.tex, scratch);
    build_runs(c.tex);
    const size_t b = c.tex.px.size() * sizeof(Rgba);
    e.bytes += b;
    bytes += b;
    evict(&e);
    return &c.tex;
  }

  static Rgba shade(Rgba p, const ShaderProgram* shader, const float* params) {
    if (shader) p = shader->fragment(p, params);
    return {static_cast<uint8_t>(div255(p.r * p.a)), static_cast<uint8_t>(div255(p.g * p.a)),
            static_cast<uint8_t>(div255(p.b * p.a)), p.a};
  }

  void add(Entry& e, Texture t) {
    const size_t b = t.px.size() * sizeof(Rgba);
    e.levels.push_back(std::move(t));
    e.bytes += b;
    bytes += b;
  }

  void evict(const Entry* keep) {
    while (bytes > kTextureBudget && entries.size() > 1) {
      auto oldest = entries.end();
      for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->get() != keep && (oldest == entries.end() || (*it)->used < (*oldest)->used)) oldest = it;
      if (oldest == entries.end()) break;
      bytes -= (*oldest)->bytes;
      entries.erase(oldest);
    }
  }
};

int ShaderProgram::total_floats() const {
  int n = 0;
  for (const auto& p : params) n += p.length;
  return n;
}

int ShaderProgram::offset_of(const std::string& param) const {
  int off = 0;
  for (const auto& p : params) {
    if (p.name == param) return off;
    off += p.length;
  }
  return -1;
}

bool DrawCommand::operator==(const DrawCommand& o) const {
  return kind == o.kind && image == o.image && frame == o.frame && src == o.src && x == o.x && y == o.y &&
         xscale == o.xscale && yscale == o.yscale && rotation == o.rotation && tint == o.tint &&
         alpha == o.alpha && shader == o.shader && shader_params == o.shader_params && rect == o.rect &&
         color == o.color && thickness == o.thickness && text == o.text && font == o.font &&
         font_size == o.font_size && wrap_width == o.wrap_width && align == o.align;
}

namespace {

bool drawable_frame(const DrawCommand& c) {
  return c.image != nullptr && c.frame >= 0 && c.frame < c.image->frame_count() &&
         c.image->frames[size_t(c.frame)].width > 0 && c.image->frames[size_t(c.frame)].height > 0 &&
         c.image->frames[size_t(c.frame)].pixels.size() ==
             size_t(c.image->frames[size_t(c.frame)].width) * c.image->frames[size_t(c.frame)].height;
}

double texel_scale(const ImageSet& set) {
  return set.render_scale > 0 && std::isfinite(set.render_scale) ? set.render_scale : 1.0;
}

// Mapping and texel rectangle of an image command at `out_scale` output units per logical
// unit, for the frame reduced `level` times by halving.
Affine image_mapping(const DrawCommand& c, double out_scale, int level, double& u0, double& v0, double& u1,
                     double& v1) {
  const ImageSet& set = *c.image;
  const Bitmap& frame = set.frames[size_t(c.frame)];
  const double reduce = double(1 << level);
  const double ts = texel_scale(set) / reduce;
  const double w = frame.width / reduce, h = frame.height / reduce;
  if (c.kind == DrawCommand::Kind::ImagePart) {
    u0 = std::max(0.0, c.src.left * ts), v0 = std::max(0.0, c.src.top * ts);
    u1 = std::min(w, c.src.right() * ts), v1 = std::min(h, c.src.bottom() * ts);
    return place(out_scale, ts, c.x, c.y, c.xscale, c.yscale, 0, c.src.left, c.src.top);
  }
  u0 = 0, v0 = 0, u1 = w, v1 = h;
  return place(out_scale, ts, c.x, c.y, c.xscale, c.yscale, c.rotation, set.origin_x, set.origin_y);
}

bool text_drawable(const DrawCommand& c) {
  return c.font != nullptr && !c.text.empty() && c.font_size > 0 && std::isfinite(c.font_size) &&
         std::isfinite(c.x) && std::isfinite(c.y);
}

std::vector<TextLine> text_lines(const DrawCommand& c) {
  return c.font->layout(c.text, c.font_size, std::isfinite(c.wrap_width) ? c.wrap_width : -1);
}

// Exact logical extent of what a command can ink, before any padding.
Rect raw_bounds(const DrawCommand& c) {
  switch (c.kind) {
    case DrawCommand::Kind::Image:
    case DrawCommand::Kind::ImagePart: {
      if (!drawable_frame(c)) return {};
      double u0, v0, u1, v1;
      const Affine m = image_mapping(c, 1.0, 0, u0, v0, u1, v1);
      if (u1 <= u0 || v1 <= v0) return {};
      return mapped_bounds(m, u0, v0, u1, v1);
    }
    case DrawCommand::Kind::FillRect:
    case DrawCommand::Kind::OutlineRect:
      return c.rect.empty() ? Rect{} : c.rect;
    case DrawCommand::Kind::Text: {
      if (!text_drawable(c)) return {};
      const InkBox ink = c.font->ink_box(text_lines(c), c.font_size, c.align == TextAlign::Center);
      if (ink.empty()) return {};
      double s = 0, co = 1;
      turn(c.rotation, s, co);
      double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
      const double xs[] = {ink.left, ink.right, ink.right, ink.left}, ys[] = {ink.top, ink.top, ink.bottom, ink.bottom};
      for (int i = 0; i < 4; ++i) {
        const double X = c.x + xs[i] * co + ys[i] * s, Y = c.y - xs[i] * s + ys[i] * co;
        l = std::min(l, X), r = std::max(r, X), t = std::min(t, Y), b = std::max(b, Y);
      }
      return {l, t, r - l, b - t};
    }
  }
  return {};
}

}  // namespace

Rect DrawCommand::bounds() const {
  const Rect r = raw_bounds(*this);
  if (r.empty()) return {};
  const double pad = kind == Kind::Text ? 2 : 1;
  return {r.left - pad, r.top - pad, r.w + 2 * pad, r.h + 2 * pad};
}

Canvas::Canvas(double scale)
    : render_scale_(scale > 0 && std::isfinite(scale) ? std::min(scale, 8.0) : 1.0),
      framebuffer_(static_cast<int>(std::lround(kLogicalWidth * render_scale_)),
                   static_cast<int>(std::lround(kLogicalHeight * render_scale_))),
      textures_(std::make_unique<TextureCache>()) {}

Canvas::~Canvas() = default;

int Canvas::pixel_width() const { return framebuffer_.width; }
int Canvas::pixel_height() const { return framebuffer_.height; }

void Canvas::set_background(uint32_t c) { background_ = c & 0xffffff; }

bool Canvas::set_font_file(const std::string& path) {
  for (const auto& [known, font] : fonts_) {
    if (known == path) {
      font_ = font;
      return true;
    }
  }
  std::shared_ptr<Font> font = Font::load(path);
  if (!font) return false;
  fonts_.emplace_back(path, font);
  font_ = std::move(font);
  return true;
}

void Canvas::register_shader(ShaderProgram p) { shaders_.push_back(std::make_unique<ShaderProgram>(std::move(p))); }

const ShaderProgram* Canvas::find_shader(const std::string& name) const {
  for (const auto& s : shaders_)
    if (s->name == name) return s.get();
  return nullptr;
}

ShaderParam Canvas::shader_param(const ShaderProgram* p, const std::string& name) const {
  if (!p) return {};
  ShaderParam h{p, p->offset_of(name), 0};
  for (const auto& q : p->params)
    if (q.name == name) h.length = q.length;
  return h;
}

void Canvas::set_shader(const ShaderProgram* p) { active_shader_ = p; }

void Canvas::set_shader_param(const ShaderParam& h, const float* v, int n) {
  if (!h.valid() || v == nullptr) return;
  for (int i = 0; i < n && i < h.length && h.offset + i < kMaxShaderFloats; ++i) active_params_[h.offset + i] = v[i];
}

void Canvas::begin_frame() { current_.clear(); }

void Canvas::draw_image(const ImageSet* set, int frame, double x, double y, double xs, double ys, double rot,
                        Rgba tint, double alpha) {
  DrawCommand& c = current_.emplace_back();
  c.kind = DrawCommand::Kind::Image;
  c.image = set;
  c.frame = frame;
  c.x = x;
  c.y = y;
  c.xscale = xs;
  c.yscale = ys;
  c.rotation = rot;
  c.tint = tint;
  c.alpha = static_cast<float>(alpha);
  c.shader = active_shader_;
  if (active_shader_) c.shader_params = active_params_;
}

void Canvas::draw_image_part(const ImageSet* set, int frame, Rect src, double x, double y, double xs, double ys,
                             Rgba tint, double alpha) {
  draw_image(set, frame, x, y, xs, ys, 0, tint, alpha);
  current_.back().kind = DrawCommand::Kind::ImagePart;
  current_.back().src = src;
}

void Canvas::fill_rect(Rect r, Rgba color) {
  DrawCommand& c = current_.emplace_back();
  c.kind = DrawCommand::Kind::FillRect;
  c.rect = r;
  c.color = color;
}

void Canvas::outline_rect(Rect r, Rgba color, double t) {
  DrawCommand& c = current_.emplace_back();
  c.kind = DrawCommand::Kind::OutlineRect;
  c.rect = r;
  c.color = color;
  c.thickness = t;
}

void Canvas::draw_text(double x, double y, const std::string& s, double wrap, double rot) {
  DrawCommand& c = current_.emplace_back();
  c.kind = DrawCommand::Kind::Text;
  c.x = x;
  c.y = y;
  c.text = s;
  c.wrap_width = wrap;
  c.rotation = rot;
  c.color = text_color_;
  c.align = text_align_;
  c.font = font_.get();
  c.font_size = font_size_;
}

double Canvas::text_width(const std::string& s) const {
  if (!font_ || !(font_size_ > 0) || !std::isfinite(font_size_)) return 0;
  double w = 0;
  for (const TextLine& line : font_->layout(s, font_size_, -1)) w = std::max(w, line.width);
  return w;
}

PixelBox Canvas::pixel_bounds(const DrawCommand& cmd) const {
  const Rect r = raw_bounds(cmd);
  if (r.empty() || !std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.w) || !std::isfinite(r.h))
    return {};
  const double s = render_scale_;
  const PixelBox b{to_int(std::floor(r.left * s)) - kBoundsPad, to_int(std::floor(r.top * s)) - kBoundsPad,
                   to_int(std::ceil(r.right() * s)) + kBoundsPad, to_int(std::ceil(r.bottom() * s)) + kBoundsPad};
  return intersect(b, {0, 0, framebuffer_.width, framebuffer_.height});
}

namespace {

// Joins rects that overlap or nearly touch, then the cheapest pairs until few are left.
void merge_boxes(std::vector<PixelBox>& boxes) {
  if (boxes.size() > 64) {
    PixelBox all;
    for (const PixelBox& b : boxes) all = unite(all, b);
    boxes.assign(1, all);
    return;
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t i = 0; i < boxes.size() && !merged; ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          if (near(boxes[i], boxes[j], kMergeGap)) {
            boxes[i] = unite(boxes[i], boxes[j]);
            boxes.erase(boxes.begin() + long(j));
            merged = true;
            break;
          }
        }
      }
    }
    while (boxes.size() > size_t(kMaxDirtyRects)) {
      size_t bi = 0, bj = 1;
      long long best = std::numeric_limits<long long>::max();
      for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          const long long cost = unite(boxes[i], boxes[j]).area() - boxes[i].area() - boxes[j].area();
          if (cost < best) best = cost, bi = i, bj = j;
        }
      }
      boxes[bi] = unite(boxes[bi], boxes[bj]);
      boxes.erase(boxes.begin() + long(bj));
    }
  }
}

}  // namespace

bool Canvas::finish_frame() {
  ++textures_->frame;
  const bool full = force_full_ || background_ != rasterised_background_;
  dirty_.clear();
  if (!full && current_ == previous_) {
    previous_.swap(current_);
    return false;
  }
  if (drop_textures_) textures_ = std::make_unique<TextureCache>();

  // Commands kept from the last frame keep their bounds; only new ones are measured.
  const size_t n = previous_.size(), m = current_.size();
  size_t prefix = 0;
  while (prefix < n && prefix < m && current_[prefix] == previous_[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < n - prefix && suffix < m - prefix && current_[m - 1 - suffix] == previous_[n - 1 - suffix])
    ++suffix;
  const bool paired = n == m;
  current_bounds_.resize(m);
  for (size_t i = 0; i < m; ++i) {
    size_t old = i;
    bool same = false;
    if (!full) {
      if (i < prefix) same = true;
      else if (i >= m - suffix) old = n - (m - i), same = true;
      else if (paired) same = current_[i] == previous_[i];
    }
    current_bounds_[i] = same ? previous_bounds_[old] : pixel_bounds(current_[i]);
  }

  const PixelBox screen{0, 0, framebuffer_.width, framebuffer_.height};
  std::vector<PixelBox> boxes;
  if (full) {
    boxes.push_back(screen);
  } else {
    auto add = [&](const PixelBox& b) {
      if (!b.empty()) boxes.push_back(b);
    };
    for (size_t i = prefix; i < m - suffix || i < n - suffix; ++i) {
      const bool in_new = i < m - suffix, in_old = i < n - suffix;
      if (paired && current_[i] == previous_[i]) continue;
      if (in_new) add(current_bounds_[i]);
      if (in_old) add(previous_bounds_[i]);
    }
    merge_boxes(boxes);
    long long area = 0;
    for (const PixelBox& b : boxes) area += b.area();
    if (area * 10 > screen.area() * 6) boxes.assign(1, screen);
  }

  for (const PixelBox& b : boxes) {
    rasterise(rect_of(b));
    dirty_.push_back(rect_of(b));
  }
  previous_.swap(current_);
  previous_bounds_.swap(current_bounds_);
  force_full_ = drop_textures_ = false;
  rasterised_background_ = background_;
  if (dirty_.empty()) return false;
  ++rasterised_frames_;
  return true;
}

void Canvas::rasterise(const Rect& pixel_clip) {
  const PixelBox clip = intersect(box_of(pixel_clip), {0, 0, framebuffer_.width, framebuffer_.height});
  if (clip.empty()) return;
  const Rgba bg = rgba_from_bgr24(background_);
  Rgba* first = framebuffer_.pixels.data() + size_t(clip.y0) * framebuffer_.width + clip.x0;
  std::fill(first, first + (clip.x1 - clip.x0), bg);
  for (int y = clip.y0 + 1; y < clip.y1; ++y)
    std::memcpy(static_cast<void*>(first + size_t(y - clip.y0) * framebuffer_.width), first,
                size_t(clip.x1 - clip.x0) * sizeof(Rgba));
  for (size_t i = 0; i < current_.size(); ++i) {
    const PixelBox part = intersect(current_bounds_[i], clip);
    if (!part.empty()) paint(current_[i], rect_of(part));
  }
}

void Canvas::paint(const DrawCommand& cmd, const Rect& pixel_clip) {
  const PixelBox clip = intersect(box_of(pixel_clip), {0, 0, framebuffer_.width, framebuffer_.height});
  if (clip.empty()) return;
  const double s = render_scale_;
  switch (cmd.kind) {
    case DrawCommand::Kind::Image:
    case DrawCommand::Kind::ImagePart:
      paint_image(cmd, clip);
      break;
    case DrawCommand::Kind::FillRect:
      if (!cmd.rect.empty())
        fill(framebuffer_, clip, cmd.rect.left * s, cmd.rect.top * s, cmd.rect.right() * s, cmd.rect.bottom() * s,
             cmd.color);
      break;
    case DrawCommand::Kind::OutlineRect: {
      if (cmd.rect.empty()) break;
      const double l = cmd.rect.left * s, t = cmd.rect.top * s, r = cmd.rect.right() * s, b = cmd.rect.bottom() * s;
      const double th = std::isfinite(cmd.thickness) ? std::max(0.0, cmd.thickness * s) : 0.0;
      if (th <= 0) break;
      // The stroke lies inside the rectangle; the four bands do not overlap.
      if (2 * th >= r - l || 2 * th >= b - t) {
        fill(framebuffer_, clip, l, t, r, b, cmd.color);
        break;
      }
      fill(framebuffer_, clip, l, t, r, t + th, cmd.color);
      fill(framebuffer_, clip, l, b - th, r, b, cmd.color);
      fill(framebuffer_, clip, l, t + th, l + th, b - th, cmd.color);
      fill(framebuffer_, clip, r - th, t + th, r, b - th, cmd.color);
      break;
    }
    case DrawCommand::Kind::Text:
      paint_text(cmd, clip);
      break;
  }
}

void Canvas::paint_image(const DrawCommand& cmd, const PixelBox& clip) {
  if (!drawable_frame(cmd)) return;
  const Modulation mod = modulation(cmd.tint, cmd.alpha);
  if (mod.a == 0) return;
  double u0, v0, u1, v1;
  Affine m = image_mapping(cmd, render_scale_, 0, u0, v0, u1, v1);
  if (!m.finite() || u1 <= u0 || v1 <= v0) return;
  if (paint_scaled(cmd, clip)) return;
  // Strong minification samples a halved copy, so small draws of big art do not alias.
  const double stretch = std::max(std::hypot(m.a, m.c), std::hypot(m.b, m.d));
  int level = 0;
  while (level < 8 && stretch * double(1 << (level + 1)) < 1.0 + 1e-9) ++level;
  const Texture& tex = textures_->get(*cmd.image, cmd.frame, cmd.shader, cmd.shader_params, level);
  if (level > 0) m = image_mapping(cmd, render_scale_, level, u0, v0, u1, v1);
  draw_texture(framebuffer_, clip, tex, u0, v0, u1, v1, m, mod);
}

// An unrotated scaled draw: area-filtered (or, enlarged, bilinear) from the full texture,
// through the cached copy at its scale when there is one. False when the draw is not one
// the resampler takes on.
bool Canvas::paint_scaled(const DrawCommand& cmd, const PixelBox& clip) {
  double u0, v0, u1, v1;
  const Affine m = image_mapping(cmd, render_scale_, 0, u0, v0, u1, v1);
  const Bitmap& frame = cmd.image->frames[size_t(cmd.frame)];
  if (!(m.b == 0 && m.c == 0) || is_translation(m) || !resamplable_axis(m.a, m.e, frame.width) ||
      !resamplable_axis(m.d, m.f, frame.height))
    return false;
  u0 = std::max(u0, 0.0), v0 = std::max(v0, 0.0);
  u1 = std::min(u1, double(frame.width)), v1 = std::min(v1, double(frame.height));
  Axis ax, ay;
  if (!(u1 > u0 && v1 > v0) || !make_axis(m.a, m.e, u0, u1, frame.width, ax) ||
      !make_axis(m.d, m.f, v0, v1, frame.height, ay))
    return true;
  const Modulation mod = modulation(cmd.tint, cmd.alpha);
  TextureCache::Entry& e = textures_->entry(*cmd.image, cmd.frame, cmd.shader, cmd.shader_params);
  const int bx = static_cast<int>(ax.base), by = static_cast<int>(ay.base);
  auto put = [&](const Texture& t, int dx, int dy) {
    const PixelBox all{0, 0, t.w, t.h};
    if (mod.identity()) blit<false>(framebuffer_, clip, t, all, dx, dy, mod);
    else blit<true>(framebuffer_, clip, t, all, dx, dy, mod);
  };
  if (const Texture* copy = textures_->scaled(e, ax, ay, u0, v0, u1, v1)) {
    put(*copy, bx + ax.p0, by + ay.p0);
    return true;
  }
  const PixelBox box = intersect({ax.p0, ay.p0, ax.p1, ay.p1}, {clip.x0 - bx, clip.y0 - by, clip.x1 - bx, clip.y1 - by});
  if (box.empty()) return true;
  ResampleScratch& sc = textures_->scratch;
  resample(e.levels[0], ax, ay, box, sc.out, sc);
  put(sc.out, bx + box.x0, by + box.y0);
  return true;
}

void Canvas::paint_text(const DrawCommand& cmd, const PixelBox& clip) {
  if (!text_drawable(cmd)) return;
  const double s = render_scale_;
  const double px = cmd.font_size * s;
  if (px > kMaxGlyphPixels) return;
  const Font& font = *cmd.font;
  const std::vector<TextLine> lines = text_lines(cmd);
  const bool centered = cmd.align == TextAlign::Center;
  const double ascent = font.ascent(cmd.font_size), line_h = font.line_height(cmd.font_size);

  double sn = 0, cs = 1;
  turn(cmd.rotation, sn, cs);
  if (sn == 0 && cs == 1) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const TextLine& line = lines[i];
      const int baseline = to_int(std::round((cmd.y + ascent + line_h * double(i)) * s));
      if (baseline - 2 * px > clip.y1 || baseline + 2 * px < clip.y0) continue;
      double pen = (cmd.x - (centered ? line.width / 2 : 0)) * s;
      for (size_t k = 0; k < line.text.size(); ++k) {
        const char32_t ch = line.text[k];
        const Font::Glyph& g = font.glyph(ch, px);
        if (g.width > 0) blit_mask(framebuffer_, clip, g, to_int(std::round(pen)) + g.left, baseline + g.top, cmd.color);
        pen += font.advance(ch, k + 1 < line.text.size() ? line.text[k + 1] : 0, cmd.font_size) * s;
      }
    }
    return;
  }

  // Turned text: lay it out flat in a texture, then turn the texture like an image.
  const InkBox ink = font.ink_box(lines, cmd.font_size, centered);
  if (ink.empty()) return;
  const int left = to_int(std::floor(ink.left * s)) - 2, top = to_int(std::floor(ink.top * s)) - 2;
  const int right = to_int(std::ceil(ink.right * s)) + 2, bottom = to_int(std::ceil(ink.bottom * s)) + 2;
  Texture tex;
  tex.w = right - left;
  tex.h = bottom - top;
  if (tex.w <= 0 || tex.h <= 0 || (long long)tex.w * tex.h > (8 << 20)) return;
  std::vector<uint8_t> mask(size_t(tex.w) * tex.h, 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    const int baseline = to_int(std::round((ascent + line_h * double(i)) * s)) - top;
    double pen = -(centered ? line.width / 2 : 0) * s - left;
    for (size_t k = 0; k < line.text.size(); ++k) {
      const char32_t ch = line.text[k];
      const Font::Glyph& g = font.glyph(ch, px);
      const int gx = to_int(std::round(pen)) + g.left, gy = baseline + g.top;
      for (int y = std::max(0, gy); y < std::min(tex.h, gy + g.height); ++y) {
        for (int x = std::max(0, gx); x < std::min(tex.w, gx + g.width); ++x) {
          uint8_t& dst = mask[size_t(y) * tex.w + x];
          dst = std::max(dst, g.coverage[size_t(y - gy) * g.width + (x - gx)]);
        }
      }
      pen += font.advance(ch, k + 1 < line.text.size() ? line.text[k + 1] : 0, cmd.font_size) * s;
    }
  }
  tex.px.resize(mask.size());
  const Rgba c = cmd.color;
  for (size_t i = 0; i < mask.size(); ++i) {
    const uint32_t a = div255(uint32_t{mask[i]} * c.a);
    tex.px[i] = {static_cast<uint8_t>(div255(c.r * a)), static_cast<uint8_t>(div255(c.g * a)),
                 static_cast<uint8_t>(div255(c.b * a)), static_cast<uint8_t>(a)};
  }
  const Affine m = place(s, s, cmd.x, cmd.y, 1, 1, cmd.rotation, -left / s, -top / s);
  draw_texture(framebuffer_, clip, tex, 0, 0, tex.w, tex.h, m, Modulation{});
}

Rgba Canvas::pixel(double lx, double ly) const {
  if (!std::isfinite(lx) || !std::isfinite(ly)) return {};
  const int px = to_int(std::floor(lx * render_scale_)), py = to_int(std::floor(ly * render_scale_));
  if (px < 0 || py < 0 || px >= framebuffer_.width || py >= framebuffer_.height) return {};
  return framebuffer_.at(px, py);
}

bool Canvas::save_png(const std::string& path) const { return qv::save_png(path, framebuffer_); }

}  // namespace qv
