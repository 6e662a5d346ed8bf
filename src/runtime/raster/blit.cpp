#include "runtime/raster/blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/raster/simd.h"
#include "runtime/raster/snap.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#endif

namespace qv::raster {

namespace {

// Opaque texels copied. The slivers of a card beside a flap are a few texels a row, where a
// call to the C library costs more than the bytes: up to sixteen go as two pairs of
// overlapping vectors. Longer copies are the library's, the widest stores there are.
[[gnu::always_inline]] inline void copy_texels(Rgba* d, const Rgba* s, int n) {
  using simd::U32x4;
  if (n > 16) {
    std::memcpy(static_cast<void*>(d), s, size_t(n) * sizeof(Rgba));
  } else if (n >= 8) {
    const U32x4 a = simd::load<U32x4>(s), b = simd::load<U32x4>(s + 4), c = simd::load<U32x4>(s + n - 8),
                e = simd::load<U32x4>(s + n - 4);
    simd::store(d, a), simd::store(d + 4, b), simd::store(d + n - 8, c), simd::store(d + n - 4, e);
  } else if (n >= 4) {
    const U32x4 a = simd::load<U32x4>(s), b = simd::load<U32x4>(s + n - 4);
    simd::store(d, a), simd::store(d + n - 4, b);
  } else {
    for (int i = 0; i < n; ++i) std::memcpy(static_cast<void*>(d + i), s + i, sizeof(Rgba));
  }
}

template <bool kModulate>
[[gnu::always_inline]] inline void blit_row(Rgba* row, const Texture& tex, int y, int x0, int x1, int dx, const Modulation& m) {
  const int sx0 = x0 - dx, sx1 = x1 - dx;
  const Rgba* s = tex.px.data() + size_t(y) * tex.w;
  Rgba* const d = row + x0;  // under texel sx0
  if (!tex.has_runs()) {
    if constexpr (kModulate) {
      for (int x = sx0; x < sx1; ++x) put_word<kModulate>(d[x - sx0], word(s + x), m);
    } else {
      over_row(d, s + sx0, sx1 - sx0);
    }
    return;
  }
  const Run* r = tex.runs.data() + tex.row_runs[size_t(y)];
  const Run* end = tex.runs.data() + tex.row_runs[size_t(y) + 1];
  for (; r != end && r->x0 < sx1; ++r) {
    const int a = std::max(r->x0, sx0), b = std::min(r->x1, sx1);
    if (a >= b) continue;
    if (!kModulate && r->opaque) {
      std::memcpy(static_cast<void*>(d + (a - sx0)), s + a, size_t(b - a) * sizeof(Rgba));
      continue;
    }
    if constexpr (kModulate) {
      for (int x = a; x < b; ++x) put_word<kModulate>(d[x - sx0], word(s + x), m);
    } else {
      over_row(d + (a - sx0), s + a, b - a);
    }
  }
}

// Rows ahead of the one being blitted whose texels and pixels are asked for, and the
// longest row that is: the C library's long copies write whole lines without reading
// them, and asking for those lines would have them read.
constexpr int kRowsAhead = 2;
constexpr size_t kLongestAhead = 2048;

// A row's copy waits on the texture's lines and the framebuffer's (read before they are
// written) from the last level of cache: asked for a couple of rows ahead, they arrive
// while the rows before are copied.
inline void ask_ahead(const Rgba* s, const Rgba* d, size_t row_bytes) {
  const char* sc = reinterpret_cast<const char*>(s);
  const char* dc = reinterpret_cast<const char*>(d);
  for (size_t k = 0; k < row_bytes; k += 64) {
    __builtin_prefetch(sc + k, 0, 3);
    __builtin_prefetch(dc + k, 1, 3);
  }
}

// Rows [y, y1) of the framebuffer from texture rows [y - dy, y1 - dy), columns [x0, x1)
// copied whole, in a loop of their own: a full repaint's cards are mostly such rows, and
// the loop keeps nothing but the two row pointers (no per-row cover or hole lookups).
void copy_rows(Bitmap& fb, const Texture& tex, int y, int y1, int x0, int x1, int dx, int dy, int last_row,
               bool ahead) {
  const int n = x1 - x0;
  const size_t row_bytes = size_t(n) * sizeof(Rgba);
  const size_t tex_ahead = size_t(kRowsAhead) * size_t(tex.w), fb_ahead = size_t(kRowsAhead) * size_t(fb.width);
  const Rgba* s = tex.px.data() + size_t(y - dy) * tex.w + (x0 - dx);
  Rgba* d = fb.pixels.data() + size_t(y) * fb.width + x0;
  for (; y < y1; ++y, s += tex.w, d += fb.width) {
    if (ahead && y + kRowsAhead < last_row) ask_ahead(s + tex_ahead, d + fb_ahead, row_bytes);
    copy_texels(d, s, n);
  }
}

template <bool kModulate>
void blit_rows(Bitmap& fb, const PixelBox& dst, const Texture& tex, int dx, int dy, const Modulation& m,
               const Holes* holes, bool cold) {
  const size_t row_bytes = size_t(dst.x1 - dst.x0) * sizeof(Rgba);
  const bool ahead = cold && row_bytes <= kLongestAhead;
  // Rows whose widest opaque run spans the columns drawn are one copy each, without a walk
  // of their runs: most rows of a card, all of its edge beside a flap.
  const Texture::Cover* cover = tex.cover.data();
  const Texture::Cover* const cover_end = kModulate || !tex.has_runs() ? cover : cover + tex.cover.size();
  const int sx0 = dst.x0 - dx, sx1 = dst.x1 - dx;
  // The rows and columns where a hole may be, within the destination.
  int hy0 = dst.y1, hy1 = dst.y1, hx0 = 0, hx1 = 0;
  if (holes != nullptr) {
    hx0 = std::max(dst.x0, holes->within.x0), hx1 = std::min(dst.x1, holes->within.x1);
    if (hx0 < hx1) hy0 = std::max(dst.y0, holes->within.y0), hy1 = std::max(hy0, std::min(dst.y1, holes->within.y1));
  }
  // A row's hole [h0, h1): its plate row's solid span within those columns (none: both at
  // the right edge).
  auto hole = [&](const RunTexture::Span& sp, int& h0, int& h1) {
    h0 = std::max(hx0, holes->dx + sp.x0), h1 = std::min(hx1, holes->dx + sp.x1);
    if (h0 >= h1) h0 = h1 = dst.x1;
  };
  for (int y = dst.y0; y < dst.y1;) {
    // Rows [y, until) share their cover box (or its absence) and lie all within or all
    // outside the holes' rows: what the rows have in common is decided once for them.
    const int first = y - dy;
    while (cover != cover_end && cover->y1 <= first) ++cover;
    bool spanned = false;
    int until = dst.y1;
    if (cover != cover_end) {
      if (cover->y0 <= first) spanned = cover->x0 <= sx0 && sx1 <= cover->x1, until = std::min(until, cover->y1 + dy);
      else until = std::min(until, cover->y0 + dy);
    }
    const bool holed = y >= hy0 && y < hy1;
    until = std::min(until, y < hy0 ? hy0 : holed ? hy1 : dst.y1);
    if (spanned && !holed) {
      copy_rows(fb, tex, y, until, dst.x0, dst.x1, dx, dy, dst.y1, ahead);
      y = until;
      continue;
    }
    if (spanned && holed) {
      // Beside a flap: each row is one or two copies around the plate's solid span, which
      // moves from row to row. The row's pointers step along instead of being worked out.
      Rgba* row = fb.pixels.data() + size_t(y) * fb.width;
      const Rgba* src = tex.px.data() + size_t(y - dy) * tex.w - dx;  // under pixel 0
      const RunTexture::Span* sp = holes->span + (y - holes->dy);
      const size_t tex_ahead = size_t(kRowsAhead) * size_t(tex.w), fb_ahead = size_t(kRowsAhead) * size_t(fb.width);
      for (; y < until; ++y, row += fb.width, src += tex.w, ++sp) {
        if (ahead && y + kRowsAhead < dst.y1) ask_ahead(src + tex_ahead + dst.x0, row + fb_ahead + dst.x0, row_bytes);
        int h0, h1;
        hole(*sp, h0, h1);
        if (h0 > dst.x0) copy_texels(row + dst.x0, src + dst.x0, h0 - dst.x0);
        if (h1 < dst.x1) copy_texels(row + h1, src + h1, dst.x1 - h1);
      }
      continue;
    }
    // Rows no cover box spans: their runs are walked.
    for (; y < until; ++y) {
      const int ty = y - dy;
      Rgba* const row = fb.pixels.data() + size_t(y) * fb.width;
      if (ahead && y + kRowsAhead < dst.y1)
        ask_ahead(tex.px.data() + size_t(ty + kRowsAhead) * tex.w + sx0, row + size_t(kRowsAhead) * fb.width + dst.x0,
                  row_bytes);
      int h0 = dst.x1, h1 = dst.x1;
      if (holed) hole(holes->span[y - holes->dy], h0, h1);
      if (h0 > dst.x0) blit_row<kModulate>(row, tex, ty, dst.x0, h0, dx, m);
      if (h1 < dst.x1) blit_row<kModulate>(row, tex, ty, h1, dst.x1, dx, m);
    }
  }
}

// One premultiplied colour over a row of pixels, exactly as over() does pixel by pixel
// (the alpha lane is multiplied by 255, which keeps it). Four pixels at a time in 16-bit
// lanes: large translucent fills (a shade over half the screen) are common enough to matter.
// A premultiplied channel never exceeds `a`, so no lane passes 255.
void over_span(Rgba* d, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  using simd::U8x16, simd::U16x16;
  const uint16_t ia = static_cast<uint16_t>(255 - a);
  const uint16_t rr = static_cast<uint16_t>(r), gg = static_cast<uint16_t>(g), bb = static_cast<uint16_t>(b);
  const U16x16 mul = {ia, ia, ia, 255, ia, ia, ia, 255, ia, ia, ia, 255, ia, ia, ia, 255};
  const U16x16 add = {rr, gg, bb, 0, rr, gg, bb, 0, rr, gg, bb, 0, rr, gg, bb, 0};
  uint8_t* p = reinterpret_cast<uint8_t*>(d);
  int i = 0;
  for (; i + 4 <= n; i += 4, p += 16) {
    U8x16 bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    U16x16 v = QV_WIDEN(bytes) * mul + 128;
    v = ((v + (v >> 8)) >> 8) + add;
    bytes = QV_NARROW(v);
    std::memcpy(p, &bytes, sizeof bytes);
  }
  for (; i < n; ++i) over(d[i], r, g, b, a);
}

}  // namespace

void blit(Bitmap& fb, const PixelBox& clip, const Texture& tex, const PixelBox& src, int dx, int dy,
          const Modulation& m, const Holes* holes, bool cold) {
  const PixelBox dst = intersected({dx + src.x0, dy + src.y0, dx + src.x1, dy + src.y1}, clip);
  if (dst.empty()) return;
  if (m.identity()) blit_rows<false>(fb, dst, tex, dx, dy, m, holes, cold);
  else blit_rows<true>(fb, dst, tex, dx, dy, m, holes, cold);
}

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

namespace {

// One blend of fill_bands: `mul` and `add` per lane (a solid one multiplies by 0 and adds
// the colour), as over() or a plain store does it.
struct BandBlend {
  uint16_t mul[4], add[4];
};

BandBlend band_blend(Rgba color, uint32_t a) {
  if (a >= 255) return {{0, 0, 0, 0}, {color.r, color.g, color.b, 255}};
  const auto ia = static_cast<uint16_t>(255 - a);
  return {{ia, ia, ia, 255},
          {static_cast<uint16_t>(div255(color.r * a)), static_cast<uint16_t>(div255(color.g * a)),
           static_cast<uint16_t>(div255(color.b * a)), 0}};
}

inline void apply_blends(Rgba& d, const BandBlend* blends, int k) {
  uint32_t v[4] = {d.r, d.g, d.b, d.a};
  for (int j = 0; j < k; ++j)
    for (int c = 0; c < 4; ++c) v[c] = div255(v[c] * blends[j].mul[c]) + blends[j].add[c];
  d = {static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]), static_cast<uint8_t>(v[3])};
}

// The row's blends over n pixels, four at a time in 16-bit lanes; no lane passes 255
// between blends, so staying in 16 bits is exact. K, when not 0, is k known in advance.
template <int K>
[[gnu::always_inline]] inline void blend_span_lanes(Rgba* d, int n, const BandBlend* blends, int k) {
  using simd::U8x16, simd::U16x16;
  typedef uint64_t U64x4 __attribute__((vector_size(32)));
  if (n < 4) {
    for (int i = 0; i < n; ++i) apply_blends(d[i], blends, k);
    return;
  }
  U16x16 mul[kMaxBands], add[kMaxBands];
  const int kk = K > 0 ? K : k;
  for (int j = 0; j < kk; ++j) {
    uint64_t m, a;
    std::memcpy(&m, blends[j].mul, sizeof m);
    std::memcpy(&a, blends[j].add, sizeof a);
    mul[j] = (U16x16)(U64x4{} + m);
    add[j] = (U16x16)(U64x4{} + a);
  }
  auto blend4 = [&](const U8x16& bytes) {
    U16x16 v = QV_WIDEN(bytes);
    for (int j = 0; j < kk; ++j) {
      v = v * mul[j] + 128;
      v = ((v + (v >> 8)) >> 8) + add[j];
    }
    return QV_NARROW(v);
  };
  uint8_t* const p = reinterpret_cast<uint8_t*>(d);
  // The last four pixels, blended from what they were before the loop reaches them and
  // stored after it: a whole vector for the row's tail, which the loop may have blended
  // already (from the same pixels, so to the same result).
  const U8x16 tail = blend4(simd::load<U8x16>(p + 4 * size_t(n - 4)));
  // A shadow falls mostly on flat colour (a card's face): four pixels like the last four
  // blended take the last result, eight at a time while they all do.
  U8x16 last_in = ~simd::load<U8x16>(p), last_out{};
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint8_t* const q = p + 4 * size_t(i);
    const U8x16 a = simd::load<U8x16>(q), b = simd::load<U8x16>(q + 16);
    if (!simd::zero((a ^ last_in) | (b ^ last_in))) {
      if (!simd::zero(a ^ last_in)) last_in = a, last_out = blend4(a);
      simd::store(q, last_out);
      if (!simd::zero(b ^ last_in)) last_in = b, last_out = blend4(b);
      simd::store(q + 16, last_out);
      continue;
    }
    simd::store(q, last_out);
    simd::store(q + 16, last_out);
  }
  if (i + 4 <= n) {
    const U8x16 a = simd::load<U8x16>(p + 4 * size_t(i));
    simd::store(p + 4 * size_t(i), simd::zero(a ^ last_in) ? last_out : blend4(a));
  }
  simd::store(p + 4 * size_t(n - 4), tail);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define QV_X86_BANDS 1
// On x86 the rounding division by 255 of t = x * ia + 128 (x, ia <= 255) is a multiply-high:
// (t + (t >> 8)) >> 8 == (t * 257) >> 16 for every such t, which the vector extensions
// cannot say. Bytes widen by unpacking with zero and narrow by a saturating pack (no lane
// passes 255), both within 128-bit halves, so the pixel order survives.
template <int K>
[[gnu::always_inline]] inline __m128i blend4_sse(__m128i v, const __m128i* mul, const __m128i* add, int k) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), k257 = _mm_set1_epi16(257);
  __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
  const int n = K > 0 ? K : k;
  for (int j = 0; j < n; ++j) {
    lo = _mm_add_epi16(_mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(lo, mul[j]), half), k257), add[j]);
    hi = _mm_add_epi16(_mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(hi, mul[j]), half), k257), add[j]);
  }
  return _mm_packus_epi16(lo, hi);
}

template <int K>
[[gnu::always_inline]] inline void blend_span_sse(Rgba* d, int n, const BandBlend* blends, int k) {
  __m128i mul[kMaxBands], add[kMaxBands];
  for (int j = 0; j < k; ++j) {
    uint64_t m, a;
    std::memcpy(&m, blends[j].mul, sizeof m);
    std::memcpy(&a, blends[j].add, sizeof a);
    mul[j] = _mm_set1_epi64x(static_cast<long long>(m));
    add[j] = _mm_set1_epi64x(static_cast<long long>(a));
  }
  int i = 0;
  // A shadow falls mostly on flat colour (a card's face): pixels like the last ones blended
  // take the last result.
  __m128i last_in = _mm_setzero_si128(), last_out = _mm_setzero_si128();
  if (n >= 4) last_in = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), _mm_set1_epi8(-1));
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, last_in)) != 0xffff) {
      last_in = v;
      last_out = blend4_sse<K>(v, mul, add, k);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), last_out);
  }
  for (; i < n; ++i) apply_blends(d[i], blends, k);
}

// Eight pixels a step in the sixteen-lane registers where the machine has them.
template <int K>
__attribute__((target("avx2"), always_inline)) inline void blend_span_avx2(Rgba* d, int n, const BandBlend* blends,
                                                                          int k) {
  __m256i mul[kMaxBands], add[kMaxBands];
  for (int j = 0; j < k; ++j) {
    uint64_t m, a;
    std::memcpy(&m, blends[j].mul, sizeof m);
    std::memcpy(&a, blends[j].add, sizeof a);
    mul[j] = _mm256_set1_epi64x(static_cast<long long>(m));
    add[j] = _mm256_set1_epi64x(static_cast<long long>(a));
  }
  const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128), k257 = _mm256_set1_epi16(257);
  const int kk = K > 0 ? K : k;
  int i = 0;
  __m256i last_in = _mm256_setzero_si256(), last_out = _mm256_setzero_si256();
  if (n >= 8)
    last_in = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d)), _mm256_set1_epi8(-1));
  for (; i + 8 <= n; i += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, last_in)) != -1) {
      last_in = v;
      __m256i lo = _mm256_unpacklo_epi8(v, zero), hi = _mm256_unpackhi_epi8(v, zero);
      for (int j = 0; j < kk; ++j) {
        lo = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(lo, mul[j]), half), k257),
                              add[j]);
        hi = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(hi, mul[j]), half), k257),
                              add[j]);
      }
      last_out = _mm256_packus_epi16(lo, hi);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), last_out);
  }
  if (i + 4 <= n) {
    __m128i m4[kMaxBands], a4[kMaxBands];
    for (int j = 0; j < kk; ++j) m4[j] = _mm256_castsi256_si128(mul[j]), a4[j] = _mm256_castsi256_si128(add[j]);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), blend4_sse<K>(v, m4, a4, k));
    i += 4;
  }
  for (; i < n; ++i) apply_blends(d[i], blends, k);
}
#endif

// The spans of a run of rows: row i's n pixels from `first` + i * stride take its bands'
// shares alphas[i][0 .. count[i]). One call a run of rows, not one a row: the rows are short.
struct BandRows {
  Rgba* first;
  size_t stride;
  int rows, n;
  const int* count;
  const uint8_t (*alphas)[kMaxBands];
  Rgba color;
};

// Row i's blends, as many as it returns.
[[gnu::always_inline]] inline int row_blends(const BandRows& r, int i, BandBlend* blends) {
  const int k = r.count[i];
  for (int j = 0; j < k; ++j) blends[j] = band_blend(r.color, r.alphas[i][j]);
  return k;
}

// A row under the fold's shadow mostly takes one or two bands.
void band_rows_portable(const BandRows& r) {
  BandBlend blends[kMaxBands];
  for (int i = 0; i < r.rows; ++i) {
    Rgba* const d = r.first + size_t(i) * r.stride;
    const int k = row_blends(r, i, blends);
    if (k == 1) blend_span_lanes<1>(d, r.n, blends, k);
    else if (k == 2) blend_span_lanes<2>(d, r.n, blends, k);
    else if (k > 2) blend_span_lanes<0>(d, r.n, blends, k);
  }
}

#ifdef QV_X86_BANDS
void band_rows_sse(const BandRows& r) {
  BandBlend blends[kMaxBands];
  for (int i = 0; i < r.rows; ++i) {
    Rgba* const d = r.first + size_t(i) * r.stride;
    const int k = row_blends(r, i, blends);
    if (k == 1) blend_span_sse<1>(d, r.n, blends, k);
    else if (k == 2) blend_span_sse<2>(d, r.n, blends, k);
    else if (k > 2) blend_span_sse<0>(d, r.n, blends, k);
  }
}

__attribute__((target("avx2"))) void band_rows_avx2(const BandRows& r) {
  BandBlend blends[kMaxBands];
  for (int i = 0; i < r.rows; ++i) {
    Rgba* const d = r.first + size_t(i) * r.stride;
    const int k = row_blends(r, i, blends);
    if (k == 1) blend_span_avx2<1>(d, r.n, blends, k);
    else if (k == 2) blend_span_avx2<2>(d, r.n, blends, k);
    else if (k > 2) blend_span_avx2<0>(d, r.n, blends, k);
  }
}
#endif

void band_rows(const BandRows& r, BandLanes lanes) {
#ifdef QV_X86_BANDS
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (lanes == BandLanes::Best && avx2) return band_rows_avx2(r);
  if (lanes != BandLanes::Portable) return band_rows_sse(r);
#endif
  (void)lanes;
  band_rows_portable(r);
}

}  // namespace

void fill_bands(Bitmap& fb, const PixelBox& clip, double l, double r, const Band* bands, int n, Rgba color,
                BandLanes lanes) {
  l = std::max(l, double(clip.x0)), r = std::min(r, double(clip.x1));
  n = std::min(n, kMaxBands);
  if (!(r > l) || n <= 0) return;
  const int x0 = to_int(std::floor(l)), x1 = to_int(std::ceil(r));
  auto coverage = [](int i, double lo, double hi) { return std::min(i + 1.0, hi) - std::max(double(i), lo); };
  const double first_col = coverage(x0, l, r), last_col = coverage(x1 - 1, l, r);
  // Each band clipped as fill() clips it; those that draw nothing drop out.
  Band live[kMaxBands];
  int rows0[kMaxBands], rows1[kMaxBands];
  int m = 0, y_lo = clip.y1, y_hi = clip.y0;
  for (int i = 0; i < n; ++i) {
    const double t = std::max(bands[i].t, double(clip.y0)), b = std::min(bands[i].b, double(clip.y1));
    if (!(b > t) || bands[i].a == 0) continue;
    live[m] = {t, b, bands[i].a};
    rows0[m] = to_int(std::floor(t)), rows1[m] = to_int(std::ceil(b));
    y_lo = std::min(y_lo, rows0[m]), y_hi = std::max(y_hi, rows1[m]);
    ++m;
  }
  // std::round of a value in [0, 255], without the library call it is on the baseline
  // machine (several per row): the integer part and an exact remainder.
  auto rounded = [](double x) {
    const auto whole = static_cast<uint32_t>(x);
    return whole + (x - double(whole) >= 0.5 ? 1u : 0u);
  };
  // The first and last pixels take each band at their own share of it, in registers: a
  // clear share multiplies by 255 and adds nothing (exactly the identity), a solid one
  // by 0 and adds the colour, so no branch asks which.
  struct Edge {
    uint32_t v[4];
    explicit Edge(const Rgba& p) : v{p.r, p.g, p.b, p.a} {}
    void blend(Rgba c, uint32_t alpha) {
      const uint32_t ia = 255 - alpha;
      v[0] = div255(v[0] * ia) + div255(c.r * alpha);
      v[1] = div255(v[1] * ia) + div255(c.g * alpha);
      v[2] = div255(v[2] * ia) + div255(c.b * alpha);
      v[3] = alpha >= 255 ? 255 : v[3];
    }
    Rgba get() const {
      return {static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
              static_cast<uint8_t>(v[3])};
    }
  };
  // An edge column the box covers whole takes the row's own blends, so it joins the span.
  const bool wide = x1 - x0 > 1;
  const bool edge_first = first_col != 1, edge_last = wide && last_col != 1;
  const int sx0 = edge_first ? x0 + 1 : x0, sx1 = !wide || !edge_last ? x1 : x1 - 1;
  // Rows in chunks: first every row's shares of its bands (band by band, so the rounding
  // of one row never waits on another's), then each row's edge pixels, then its span.
  // A band whose share of a row rounds to nothing leaves its edge pixels alone too (their
  // shares are no larger), so it drops out of that row.
  constexpr int kChunk = 32;
  uint8_t inner_a[kChunk][kMaxBands], first_a[kChunk][kMaxBands], last_a[kChunk][kMaxBands];
  int count[kChunk];
  for (int c0 = y_lo; c0 < y_hi; c0 += kChunk) {
    const int c1 = std::min(y_hi, c0 + kChunk);
    std::fill(count, count + (c1 - c0), 0);
    for (int j = 0; j < m; ++j) {
      const double a = live[j].a;
      for (int y = std::max(c0, rows0[j]), e = std::min(c1, rows1[j]); y < e; ++y) {
        const double row = coverage(y, live[j].t, live[j].b);
        const uint32_t alpha = rounded(row * a);
        if (alpha == 0) continue;
        int& k = count[y - c0];
        inner_a[y - c0][k] = static_cast<uint8_t>(alpha);
        if (edge_first) first_a[y - c0][k] = static_cast<uint8_t>(rounded(row * first_col * a));
        if (edge_last) last_a[y - c0][k] = static_cast<uint8_t>(rounded(row * last_col * a));
        ++k;
      }
    }
    if (edge_first || edge_last) {
      for (int y = c0; y < c1; ++y) {
        const int k = count[y - c0];
        Rgba* d = fb.pixels.data() + size_t(y) * fb.width;
        if (edge_first) {
          Edge e(d[x0]);
          for (int j = 0; j < k; ++j) e.blend(color, first_a[y - c0][j]);
          d[x0] = e.get();
        }
        if (edge_last) {
          Edge e(d[x1 - 1]);
          for (int j = 0; j < k; ++j) e.blend(color, last_a[y - c0][j]);
          d[x1 - 1] = e.get();
        }
      }
    }
    if (sx1 > sx0)
      band_rows({fb.pixels.data() + size_t(c0) * fb.width + sx0, size_t(fb.width), c1 - c0, sx1 - sx0, count, inner_a, color},
                lanes);
  }
}

void blit_mask(Bitmap& fb, const PixelBox& clip, const Font::Glyph& g, int gx, int gy, Rgba color) {
  const PixelBox dst = intersected({gx, gy, gx + g.width, gy + g.height}, clip);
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

}  // namespace qv::raster
