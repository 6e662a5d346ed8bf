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
  std::vector<RunTexture::Stretch> kinds[RunTexture::kKinds], opaque;
  t.solid.reserve(size_t(b.height));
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
    // Opaque fills and copies do not overlap; sorted, neighbours that meet join.
    opaque.assign(kinds[RunTexture::Fill].begin(), kinds[RunTexture::Fill].end());
    opaque.insert(opaque.end(), kinds[RunTexture::Copy].begin(), kinds[RunTexture::Copy].end());
    std::sort(opaque.begin(), opaque.end(), [](const auto& p, const auto& q) { return p.x0 < q.x0; });
    RunTexture::Span best{}, cur{};
    for (const auto& st : opaque) {
      if (cur.x1 == st.x0 && cur.x1 > cur.x0) cur.x1 = st.x1;
      else cur = {st.x0, st.x1};
      if (cur.x1 - cur.x0 > best.x1 - best.x0) best = cur;
    }
    t.solid.push_back(best);
    for (const auto& k : kinds) {
      t.first.push_back(uint32_t(t.stretches.size()));
      t.stretches.insert(t.stretches.end(), k.begin(), k.end());
      for (const auto& st : k) t.ink = united(t.ink, PixelBox{st.x0, y, st.x1, y + 1});
    }
  }
  t.first.push_back(uint32_t(t.stretches.size()));
  t.stretches.shrink_to_fit();
  t.solid.shrink_to_fit();
  t.literal.shrink_to_fit();
  return t;
}

namespace {

// A plate row is about seven stretches of a few to some sixty texels, so what a stretch
// costs is mostly its branches: a library call per short copy and a loop tail per fill,
// each of a length that changes from stretch to stretch. Both are done here as vector
// stores that overlap at the stretch's end instead (the same texels written twice, never
// one outside the stretch), so a stretch takes one or two branches that its size class
// alone decides.
inline void copy_words(Rgba* d, const Rgba* s, size_t n) {
  using simd::U32x4;
  if (n >= 4) {
    size_t i = 0;
    for (; i + 4 < n; i += 4) simd::store(d + i, simd::load<U32x4>(s + i));
    simd::store(d + n - 4, simd::load<U32x4>(s + n - 4));
  } else if (n >= 2) {
    uint64_t a, b;
    std::memcpy(&a, s, sizeof a);
    std::memcpy(&b, s + n - 2, sizeof b);
    std::memcpy(static_cast<void*>(d), &a, sizeof a);
    std::memcpy(static_cast<void*>(d + n - 2), &b, sizeof b);
  } else if (n == 1) {
    *d = *s;
  }
}

// `n` copies of `w` with vectors of V (a whole number of words, at least four).
template <class V>
inline void fill_span(Rgba* d, uint32_t w, size_t n) {
  constexpr size_t kW = sizeof(V) / sizeof(uint32_t);
  const V v = V{} + w;
  if (n >= kW) {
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

template <class V>
inline void blit_rows(Bitmap& fb, const PixelBox& dst, const RunTexture& t, int dx, int dy) {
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
    each(RunTexture::Fill,
         [&](const RunTexture::Stretch& s, int x0, int x1) { fill_span<V>(d + x0, s.texel, size_t(x1 - x0)); });
    each(RunTexture::Copy, [&](const RunTexture::Stretch& s, int x0, int x1) {
      copy_words(d + x0, lit + s.texel + (x0 - s.x0), size_t(x1 - x0));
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
typedef uint32_t U32x8 __attribute__((vector_size(32)));
__attribute__((target("avx2"))) void blit_rows_wide(Bitmap& fb, const PixelBox& dst, const RunTexture& t, int dx,
                                                    int dy) {
  blit_rows<U32x8>(fb, dst, t, dx, dy);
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
  blit_rows<simd::U32x4>(fb, dst, t, dx, dy);
}

}  // namespace qv::raster
