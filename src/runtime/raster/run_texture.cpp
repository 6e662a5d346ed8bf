#include "runtime/raster/run_texture.h"

#include <algorithm>
#include <cstring>

#include "runtime/raster/blend.h"
#include "runtime/raster/simd.h"

namespace qv::raster {

namespace {

// Shorter stretches of one texel are cheaper copied with their neighbours than filled.
constexpr int kMinFill = 8, kMinClear = 2;

}  // namespace

RunTexture pack_runs(const Bitmap& b) {
  RunTexture t;
  t.w = b.width, t.h = b.height;
  t.row_first.reserve(size_t(b.height) + 1);
  std::vector<RunTexture::Stretch> row_stretches;
  for (int y = 0; y < b.height; ++y) {
    t.row_first.push_back(uint32_t(t.stretches.size()));
    const Rgba* row = b.pixels.data() + size_t(y) * b.width;
    row_stretches.clear();
    bool copying = false;
    for (int x = 0; x < b.width;) {
      const uint32_t w = word(row + x);
      const int len = 1 + int(simd::run_of(row + x + 1, w, size_t(b.width - x - 1)));
      const bool opaque = w >> 24 == 255;
      if (len >= kMinFill || (w == 0 && len >= kMinClear)) {
        if (w != 0) row_stretches.push_back({x, x + len, w, opaque ? RunTexture::Fill : RunTexture::FillOver});
        copying = false;
      } else {
        if (!copying) row_stretches.push_back({x, x, uint32_t(t.literal.size()), RunTexture::Copy});
        copying = true;
        RunTexture::Stretch& c = row_stretches.back();
        c.x1 = x + len;
        if (!opaque) c.kind = RunTexture::CopyOver;
        t.literal.insert(t.literal.end(), row + x, row + x + len);
      }
      x += len;
    }
    std::stable_sort(row_stretches.begin(), row_stretches.end(),
                     [](const RunTexture::Stretch& p, const RunTexture::Stretch& q) { return p.kind < q.kind; });
    t.stretches.insert(t.stretches.end(), row_stretches.begin(), row_stretches.end());
  }
  t.row_first.push_back(uint32_t(t.stretches.size()));
  t.stretches.shrink_to_fit();
  t.literal.shrink_to_fit();
  return t;
}

namespace {

template <class Fill>
inline void blit_rows(Bitmap& fb, const PixelBox& dst, const RunTexture& t, int dx, int dy, Fill fill) {
  const int sx0 = dst.x0 - dx, sx1 = dst.x1 - dx;
  for (int y = dst.y0; y < dst.y1; ++y) {
    Rgba* const d = fb.pixels.data() + size_t(y) * fb.width + dx;  // under texel 0
    const RunTexture::Stretch* s = t.stretches.data() + t.row_first[size_t(y - dy)];
    const RunTexture::Stretch* const end = t.stretches.data() + t.row_first[size_t(y - dy) + 1];
    for (; s != end; ++s) {
      const int x0 = std::max(s->x0, sx0), x1 = std::min(s->x1, sx1);
      if (x0 >= x1) continue;
      switch (s->kind) {
        case RunTexture::Fill: fill(d + x0, s->texel, size_t(x1 - x0)); break;
        case RunTexture::Copy:
          std::memcpy(static_cast<void*>(d + x0), t.literal.data() + s->texel + (x0 - s->x0),
                      size_t(x1 - x0) * sizeof(Rgba));
          break;
        case RunTexture::CopyOver: over_row(d + x0, t.literal.data() + s->texel + (x0 - s->x0), x1 - x0); break;
        case RunTexture::FillOver:
          for (int x = x0; x < x1; ++x) put_word<false>(d[x], s->texel, Modulation{});
          break;
      }
    }
  }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define QV_WIDE_FILL 1
// Most of a plate is long fills; on machines with wider vectors they are stored 32 bytes
// at a time.
__attribute__((target("avx2"))) void blit_rows_wide(Bitmap& fb, const PixelBox& dst, const RunTexture& t, int dx,
                                                    int dy) {
  blit_rows(fb, dst, t, dx, dy, [](Rgba* d, uint32_t w, size_t n) {
    typedef uint32_t U32x8 __attribute__((vector_size(32)));
    const U32x8 v = U32x8{} + w;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) std::memcpy(static_cast<void*>(d + i), &v, sizeof v);
    for (; i < n; ++i) std::memcpy(static_cast<void*>(d + i), &w, sizeof w);
  });
}
#endif

}  // namespace

void blit_runs(Bitmap& fb, const PixelBox& clip, const RunTexture& t, int dx, int dy) {
  const PixelBox dst = intersected({dx, dy, dx + t.w, dy + t.h}, clip);
  if (dst.empty()) return;
#ifdef QV_WIDE_FILL
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) return blit_rows_wide(fb, dst, t, dx, dy);
#endif
  blit_rows(fb, dst, t, dx, dy, [](Rgba* d, uint32_t w, size_t n) { simd::fill_words(d, w, n); });
}

}  // namespace qv::raster
