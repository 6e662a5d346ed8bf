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
  if (b.width > RunTexture::kMaxWidth) return t;
  t.w = b.width, t.h = b.height;
  t.first.reserve(size_t(b.height) * RunTexture::kKinds + 1);
  std::vector<RunTexture::Stretch> kinds[RunTexture::kKinds];
  for (int y = 0; y < b.height; ++y) {
    const Rgba* row = b.pixels.data() + size_t(y) * b.width;
    for (auto& k : kinds) k.clear();
    RunTexture::Stretch* copy = nullptr;  // the copy being extended, in kinds[Copy] or kinds[CopyOver]
    bool copy_opaque = true;
    size_t copy_from = 0;
    auto close_copy = [&] {
      if (copy == nullptr) return;
      if (!copy_opaque) {
        kinds[RunTexture::CopyOver].push_back(*copy);
        kinds[RunTexture::Copy].pop_back();
      }
      copy = nullptr;
    };
    for (int x = 0; x < b.width;) {
      const uint32_t w = word(row + x);
      const int len = 1 + int(simd::run_of(row + x + 1, w, size_t(b.width - x - 1)));
      const uint16_t x0 = uint16_t(x), x1 = uint16_t(x + len);
      if (len >= kMinFill || (w == 0 && len >= kMinClear)) {
        close_copy();
        if (w != 0) kinds[w >> 24 == 255 ? RunTexture::Fill : RunTexture::FillOver].push_back({x0, x1, w});
      } else {
        if (copy == nullptr) {
          copy_from = t.literal.size();
          kinds[RunTexture::Copy].push_back({x0, x1, uint32_t(copy_from)});
          copy = &kinds[RunTexture::Copy].back();
          copy_opaque = true;
        }
        copy->x1 = x1;
        copy_opaque = copy_opaque && w >> 24 == 255;
        t.literal.insert(t.literal.end(), row + x, row + x + len);
      }
      x += len;
    }
    close_copy();
    for (const auto& k : kinds) {
      t.first.push_back(uint32_t(t.stretches.size()));
      t.stretches.insert(t.stretches.end(), k.begin(), k.end());
    }
  }
  t.first.push_back(uint32_t(t.stretches.size()));
  t.stretches.shrink_to_fit();
  t.literal.shrink_to_fit();
  return t;
}

namespace {

template <class Fill>
inline void blit_rows(Bitmap& fb, const PixelBox& dst, const RunTexture& t, int dx, int dy, Fill fill) {
  const int sx0 = dst.x0 - dx, sx1 = dst.x1 - dx;
  const RunTexture::Stretch* const all = t.stretches.data();
  const Rgba* const lit = t.literal.data();
  for (int y = dst.y0; y < dst.y1; ++y) {
    Rgba* const d = fb.pixels.data() + size_t(y) * fb.width + dx;  // under texel 0
    const uint32_t* k = t.first.data() + size_t(y - dy) * RunTexture::kKinds;
    auto each = [&](int kind, auto&& draw) {
      for (const RunTexture::Stretch* s = all + k[kind]; s != all + k[kind + 1]; ++s) {
        const int x0 = std::max(int(s->x0), sx0), x1 = std::min(int(s->x1), sx1);
        if (x0 < x1) draw(*s, x0, x1);
      }
    };
    each(RunTexture::Fill, [&](const RunTexture::Stretch& s, int x0, int x1) { fill(d + x0, s.texel, size_t(x1 - x0)); });
    each(RunTexture::Copy, [&](const RunTexture::Stretch& s, int x0, int x1) {
      std::memcpy(static_cast<void*>(d + x0), lit + s.texel + (x0 - s.x0), size_t(x1 - x0) * sizeof(Rgba));
    });
    each(RunTexture::CopyOver,
         [&](const RunTexture::Stretch& s, int x0, int x1) { over_row(d + x0, lit + s.texel + (x0 - s.x0), x1 - x0); });
    each(RunTexture::FillOver, [&](const RunTexture::Stretch& s, int x0, int x1) {
      for (int x = x0; x < x1; ++x) put_word<false>(d[x], s.texel, Modulation{});
    });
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
