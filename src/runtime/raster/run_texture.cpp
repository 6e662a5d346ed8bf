#include "runtime/raster/run_texture.h"

#include <algorithm>
#include <cstring>

#include "runtime/raster/blend.h"
#include "runtime/raster/simd.h"

namespace qv::raster {

namespace {

// Shorter stretches of one texel are cheaper drawn with their neighbours as literal
// texels than filled.
constexpr int kMinFill = 8, kMinClear = 2;

}  // namespace

RunTexture pack_runs(const Rgba* px, int width, int height) {
  RunTexture t;
  if (width > RunTexture::kMaxWidth || width <= 0 || height <= 0) return t;
  t.w = width, t.h = height;
  t.rows.reserve(size_t(height) + 1);
  t.solid.reserve(size_t(height));
  constexpr size_t kLanes = RunTexture::kLanes;
  for (int y = 0; y < height; ++y) {
    const Rgba* row = px + size_t(y) * width;
    RunTexture::Row r{uint32_t(t.stretches.size()), uint32_t(t.literal.size()), 0, 0};
    // The stretch being gathered: a fill [x0, xf) of `texel`, then literal texels [xf, x1).
    bool open = false, lit_opaque = true;
    int x0 = 0, xf = 0, x1 = 0;
    uint32_t texel = 0xff000000u;  // an empty fill takes the opaque fill's branch, as most do
    auto close = [&] {
      if (!open) return;
      open = false;
      const size_t n = size_t(x1 - xf), padded = (n + kLanes - 1) / kLanes * kLanes;
      // The padding goes before the literal texels, under the fill drawn after them, where
      // the fill is long enough; the pixels past the stretch are left alone (its last
      // texel is often on the clip's edge) and none is read just after it is written.
      const int pad = int(padded - n), lead = xf - x0 >= pad ? pad : 0;
      const bool copy = lit_opaque && (pad == 0 || (lead == pad && texel >> 24 == 255));
      t.stretches.push_back({uint16_t(x0), uint16_t(xf), uint16_t(x1), uint8_t(copy), uint8_t(lead), texel});
      t.literal.resize(t.literal.size() + size_t(lead), Rgba{0, 0, 0, 0});
      t.literal.insert(t.literal.end(), row + xf, row + x1);
      t.literal.resize(t.literal.size() + size_t(pad - lead), Rgba{0, 0, 0, 0});
      const int from = std::min(x0, xf - lead), to = std::max(x1, xf - lead + int(padded));
      if (t.stretches.size() == r.first + 1 || from < r.x0) r.x0 = uint16_t(from);
      r.reach = uint16_t(std::max(int(r.reach), to));
      t.ink = united(t.ink, PixelBox{x0, y, x1, y + 1});
      lit_opaque = true;
      texel = 0xff000000u;
    };
    for (int x = 0; x < width;) {
      const uint32_t w = word(row + x);
      const int len = 1 + int(simd::run_of(row + x + 1, w, size_t(width - x - 1)));
      if (w != 0 && len >= kMinFill) {
        close();
        open = true;
        x0 = x, xf = x1 = x + len, texel = w;
      } else if (w == 0 && len >= kMinClear) {
        close();
      } else {
        if (!open) open = true, x0 = xf = x;
        x1 = x + len;
        lit_opaque = lit_opaque && w >> 24 == 255;
      }
      x += len;
    }
    close();
    // The longest stretch of opaque texels, which the blit lays whole.
    RunTexture::Span best{};
    for (int x = 0; x < width;) {
      if (row[x].a != 255) {
        ++x;
        continue;
      }
      int e = x + 1;
      while (e < width && row[e].a == 255) ++e;
      if (e - x > best.x1 - best.x0) best = {uint16_t(x), uint16_t(e)};
      x = e;
    }
    t.solid.push_back(best);
    t.rows.push_back(r);
  }
  t.rows.push_back({uint32_t(t.stretches.size()), uint32_t(t.literal.size()), 0, 0});
  t.stretches.shrink_to_fit();
  t.solid.shrink_to_fit();
  t.literal.shrink_to_fit();
  return t;
}

namespace {

// A plate row is about four stretches of some thirty to seventy texels of one colour and
// a few literal ones, so what a stretch costs is mostly its branches: the literal texels
// are laid four at a time with no tail (the padding is clear, or under the fill drawn
// next), and fills are vector stores that overlap (the same pixels written twice, never
// one outside the fill), so that a stretch takes a few branches its size class decides.
// K vectors of w from d and K ending at d + n: all of d[0..n) for n in [K, 2K] vectors.
template <int K, class V>
inline void fill_ends(Rgba* d, uint32_t w, size_t n) {
  constexpr size_t kW = sizeof(V) / sizeof(uint32_t);
  const V v = V{} + w;
  for (int i = 0; i < K; ++i) simd::store(d + i * kW, v);
  for (int i = 0; i < K; ++i) simd::store(d + n - (K - i) * kW, v);
}

// `n` copies of `w` with vectors of V (a whole number of words, at least four). A fill's
// length changes from row to row, so a loop over it would take a mispredicted exit per
// fill; up to a few dozen vectors, its size class alone decides the stores instead.
template <class V>
inline void fill_span(Rgba* d, uint32_t w, size_t n) {
  constexpr size_t kW = sizeof(V) / sizeof(uint32_t);
  if (n >= kW) {
    if (n <= 2 * kW) return fill_ends<1, V>(d, w, n);
    if (n <= 4 * kW) return fill_ends<2, V>(d, w, n);
    if (n <= 6 * kW) return fill_ends<3, V>(d, w, n);
    if (n <= 12 * kW) return fill_ends<6, V>(d, w, n);
    if (n <= 24 * kW) return fill_ends<12, V>(d, w, n);
    const V v = V{} + w;
    size_t i = 0;
    for (; i + kW < n; i += kW) simd::store(d + i, v);
    simd::store(d + n - kW, v);
    return;
  }
  if constexpr (kW > 4) {
    if (n >= 4) {
      const simd::U32x4 q = simd::U32x4{} + w;
      simd::store(d, q);
      simd::store(d + n - 4, q);
      return;
    }
  }
  for (size_t i = 0; i < n; ++i) std::memcpy(static_cast<void*>(d + i), &w, sizeof w);
}

// `n` of the translucent texel `w` over d[0..n).
inline void fill_over(Rgba* d, uint32_t w, int n) {
  const simd::U32x4 v = simd::U32x4{} + w;
  int i = 0;
  for (; i + 4 <= n; i += 4) over4(d + i, v);
  for (; i < n; ++i) put_word<false>(d[i], w, Modulation{});
}

// Row stretches [s, e) whole, d under texel 0.
template <class V>
inline void draw_row(Rgba* d, const RunTexture::Stretch* s, const RunTexture::Stretch* e, const Rgba* lit) {
  for (; s != e; ++s) {
    const int x0 = s->x0, xf = s->xf, x1 = s->x1;
    const Rgba* const l = lit;
    const int n = (x1 - xf + RunTexture::kLanes - 1) & ~(RunTexture::kLanes - 1);
    lit += n;
    Rgba* const p = d + (xf - s->lead);
    // Most stretches have one vector of literal texels (a glyph's or the plate's edge).
    if (s->copy) {
      // Whole vectors: what lands before the literal texels is under the fill drawn next.
      if (n == RunTexture::kLanes) simd::store(p, simd::load<simd::U32x4>(l));
      else for (int i = 0; i < n; i += RunTexture::kLanes) simd::store(p + i, simd::load<simd::U32x4>(l + i));
    } else {
      if (n == RunTexture::kLanes) over4(p, simd::load<simd::U32x4>(l));
      else for (int i = 0; i < n; i += RunTexture::kLanes) over4(p + i, simd::load<simd::U32x4>(l + i));
    }
    if (s->texel >> 24 == 255) fill_span<V>(d + x0, s->texel, size_t(xf - x0));
    else fill_over(d + x0, s->texel, xf - x0);
  }
}

// The same, within texels [sx0, sx1) and writing none outside them.
template <class V>
inline void draw_row_clipped(Rgba* d, const RunTexture::Stretch* s, const RunTexture::Stretch* e, const Rgba* lit,
                             int sx0, int sx1) {
  for (; s != e; ++s) {
    const int x0 = s->x0, xf = s->xf, x1 = s->x1;
    const int a = std::max(xf, sx0), b = std::min(x1, sx1);
    if (a < b) over_row(d + a, lit + s->lead + (a - xf), b - a);
    lit += (x1 - xf + RunTexture::kLanes - 1) & ~(RunTexture::kLanes - 1);
    const int f0 = std::max(x0, sx0), f1 = std::min(xf, sx1);
    if (f0 >= f1) continue;
    if (s->texel >> 24 == 255) fill_span<V>(d + f0, s->texel, size_t(f1 - f0));
    else fill_over(d + f0, s->texel, f1 - f0);
  }
}

// Rows ahead of the one being laid whose pixels are asked for, in a repaint whose rows
// come from memory.
constexpr int kRowsAhead = 2;

template <class V>
inline void blit_rows(Bitmap& fb, const PixelBox& dst, const RunTexture& t, int dx, int dy, bool far) {
  const int sx0 = dst.x0 - dx, sx1 = dst.x1 - dx;
  const RunTexture::Stretch* const all = t.stretches.data();
  const Rgba* const lit = t.literal.data();
  Rgba* d = fb.pixels.data() + size_t(dst.y0) * fb.width + dx;  // under texel 0
  const size_t ahead = kRowsAhead * size_t(fb.width);
  for (const RunTexture::Row* r = t.rows.data() + (dst.y0 - dy), *end = t.rows.data() + (dst.y1 - dy); r != end;
       ++r, d += fb.width) {
    if (far && end - r > kRowsAhead) {
      const RunTexture::Row& next = r[kRowsAhead];
      const char* p = reinterpret_cast<const char*>(d + ahead + next.x0);
      for (int k = 0; k < (next.reach - next.x0) * int(sizeof(Rgba)); k += 64) __builtin_prefetch(p + k, 1, 3);
    }
    if (r->x0 >= sx0 && r->reach <= sx1) draw_row<V>(d, all + r->first, all + r[1].first, lit + r->lit);
    else draw_row_clipped<V>(d, all + r->first, all + r[1].first, lit + r->lit, sx0, sx1);
  }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define QV_WIDE_FILL 1
// Most of a plate is long fills; on machines with wider vectors they are stored 32 bytes
// at a time.
typedef uint32_t U32x8 __attribute__((vector_size(32)));
__attribute__((target("avx2"))) void blit_rows_wide(Bitmap& fb, const PixelBox& dst, const RunTexture& t, int dx,
                                                    int dy, bool far) {
  blit_rows<U32x8>(fb, dst, t, dx, dy, far);
}
#endif

}  // namespace

void blit_runs(Bitmap& fb, const PixelBox& clip, const RunTexture& t, int dx, int dy, bool far) {
  const PixelBox dst = intersected({dx, dy, dx + t.w, dy + t.h}, clip);
  if (dst.empty()) return;
#ifdef QV_WIDE_FILL
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) return blit_rows_wide(fb, dst, t, dx, dy, far);
#endif
  blit_rows<simd::U32x4>(fb, dst, t, dx, dy, far);
}

}  // namespace qv::raster
