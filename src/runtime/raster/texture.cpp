/*
 * Turns a texture's premultiplied texels into what makes drawing it cheaper: run tables, a copy
 * over one colour, a copy as stretches and a half-size texture. build_runs comes first, and again
 * after texels change, since it alone drops the copies made from the old ones. flattened and
 * packed_copy then fill mutable fields of a const texture when first asked, and later calls reuse
 * them.
 */
#include "runtime/raster/texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "runtime/raster/blend.h"

namespace qv::raster {

namespace {

// Opaque stretches shorter than this are blended: a copy call costs more than it saves.
constexpr int kMinCopy = 16;
// Transparent gaps shorter than this are blended through rather than split off.
constexpr int kMinSkip = 8;
// Art smaller than this is copied from its texels: they stay in the nearer caches.
constexpr long long kMinPackedTexels = 16384;
// Stretches that take more than this share of the texels' bytes save too few reads.
constexpr size_t kMaxPackedShare = 4;

}  // namespace

void build_runs(Texture& t) {
  static std::atomic<uint64_t> serials{0};
  t.serial = ++serials;
  t.row_runs.assign(1, 0);
  t.runs.clear();
  t.cover.clear();
  t.flat.reset();
  t.packed.reset();
  t.pack_tried = false;
  t.blended = 0;
  t.ink = {};
  for (const Rgba& p : t.px) t.blended += p.a != 0 && p.a != 255;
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
          // A clear gap at the row's end never joins, so the last run ends on a drawn texel and
          // `ink` stays tight.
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
      // Short opaque stretches count as blended, so neighbours merge: 5 partial texels, 10 opaque,
      // 3 clear and 4 partial make one run [0, 22).
      if (t.runs.size() > first && t.runs.back().x1 == x && !opaque && !t.runs.back().opaque) t.runs.back().x1 = end;
      else t.runs.push_back({x, end, opaque});
      x = end;
    }
    t.row_runs.push_back(static_cast<uint32_t>(t.runs.size()));
    if (t.runs.size() > first) t.ink = united(t.ink, PixelBox{t.runs[first].x0, y, t.runs.back().x1, y + 1});
    const Run* widest = nullptr;
    for (size_t k = first; k < t.runs.size(); ++k)
      if (t.runs[k].opaque && (widest == nullptr || t.runs[k].x1 - t.runs[k].x0 > widest->x1 - widest->x0))
        widest = &t.runs[k];
    if (widest == nullptr) continue;
    // A row without an opaque run, or with a different widest one, ends the box; among equally
    // wide runs the leftmost counts.
    Texture::Cover* last = t.cover.empty() ? nullptr : &t.cover.back();
    if (last != nullptr && last->y1 == y && last->x0 == widest->x0 && last->x1 == widest->x1) last->y1 = y + 1;
    else t.cover.push_back({y, y + 1, widest->x0, widest->x1});
  }
}

bool worth_flattening(const Texture& t) {
  // At the largest area, 262144 texels (512 x 512), at least 32768 must be partly transparent.
  const long long area = (long long)t.w * t.h;
  return t.has_runs() && area > 0 && area <= (1 << 18) && (long long)t.blended * 8 >= area;
}

// One colour is kept at a time: asking for another replaces the copy, so don't hold the returned
// reference across such a call or build_runs(t).
const Texture& flattened(const Texture& t, Rgba under) {
  if (t.flat != nullptr && t.flat_under == under) return *t.flat;
  auto out = std::make_shared<Texture>();
  out->w = t.w, out->h = t.h;
  out->px.resize(t.px.size());
  uint32_t u;
  std::memcpy(&u, &under, sizeof u);
  for (size_t i = 0; i < t.px.size(); ++i) {
    Rgba& d = out->px[i];
    std::memcpy(static_cast<void*>(&d), &u, sizeof u);
    put_word<false>(d, word(&t.px[i]), Modulation{});
  }
  build_runs(*out);
  t.flat = std::move(out);
  t.flat_under = under;
  return *t.flat;
}

const RunTexture* packed_copy(const Texture& t) {
  // Texels rewritten without their runs (a scratch texture resampled again) are not these.
  if (!t.has_runs()) return nullptr;
  if (t.pack_tried) return t.packed.get();
  // Set before the tests, so a refusal is remembered too and the texels aren't packed again.
  t.pack_tried = true;
  if ((long long)t.w * t.h < kMinPackedTexels) return nullptr;
  auto packed = std::make_shared<RunTexture>(pack_runs(t.px.data(), t.w, t.h));
  // pack_runs returns width 0 for a texture too wide for it, which the first test refuses. At 128
  // x 128 the stretches may take 16384 of the texels' 65536 bytes.
  if (packed->w == t.w && packed->bytes() * kMaxPackedShare <= t.px.size() * sizeof(Rgba)) t.packed = std::move(packed);
  return t.packed.get();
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
      // An odd side repeats its last texel: width 5 gives 3, and the last column reads texel 4
      // twice.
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

}  // namespace qv::raster
