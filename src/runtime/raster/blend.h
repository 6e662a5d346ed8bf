// Compositing of premultiplied texels onto the framebuffer. The framebuffer is always
// opaque, which keeps "over" a plain lerp. Everything here sits in the inner loops of the
// blits and samplers, so it is inline.
#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/geometry.h"
#include "runtime/raster/simd.h"

namespace qv::raster {

inline uint32_t div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Tint and alpha as factors 0..256 on premultiplied channels.
struct Modulation {
  uint32_t r = 256, g = 256, b = 256, a = 256;
  bool identity() const { return r == 256 && g == 256 && b == 256 && a == 256; }
};
inline Modulation modulation(Rgba tint, double alpha) {
  // Most draws are neither tinted nor faded, and a frame asks this of each several times.
  if (alpha == 1 && tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return {};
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

// A row of premultiplied texels over the framebuffer, unmodulated: what put_word<false>
// does texel by texel (clear texels leave the pixel alone), four texels at a time in
// 16-bit lanes. over_row_scalar is the plain loop it must match bit for bit.
inline void over_row_scalar(Rgba* d, const Rgba* s, int n) {
  for (int i = 0; i < n; ++i) put_word<false>(d[i], word(s + i), Modulation{});
}
// Four premultiplied texels over pixels d[0..4), as put_word<false> lays each (a clear texel
// leaves its pixel as it was, an opaque one replaces it): over_word on four words at once.
// Red and blue, then green and alpha, lie in 16-bit lanes of their own, so no lane is
// widened or narrowed (each of those is several instructions on every target).
inline void over4(Rgba* d, const simd::U32x4& src) {
  using namespace simd;
  const U32x4 dst = load<U32x4>(d);
  const U32x4 a = src >> 24;
  const U32x4 ia = 255 - a;
  const U16x8 ia2 = (U16x8)(ia | ia << 16);
  const U32x4 lanes = U32x4{} + 0x00ff00ffu;
  U16x8 rb = (U16x8)(dst & lanes) * ia2 + 128;
  U16x8 ga = (U16x8)((dst >> 8) & lanes) * ia2 + 128;
  rb = (rb + (rb >> 8)) >> 8;
  ga = (ga + (ga >> 8)) >> 8;
  const U32x4 out = (src + ((U32x4)rb | (U32x4)ga << 8)) | 0xff000000u;
  const U32x4 clear = a == 0;  // lanes of all ones where the texel is clear
  store(d, (clear & dst) | (~clear & out));
}
inline void over_row(Rgba* d, const Rgba* s, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t pair[2];
    std::memcpy(pair, s + i, sizeof pair);
    if (((pair[0] | pair[1]) & 0xff000000ff000000ull) == 0) continue;  // four clear texels
    over4(d + i, simd::load<simd::U32x4>(s + i));
  }
  over_row_scalar(d + i, s + i, n - i);
}

}  // namespace qv::raster
