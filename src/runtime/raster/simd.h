// Portable vectors for the raster stages: GCC and Clang vector extensions, which compile
// to SSE2 on x86-64, NEON on ARM and SIMD128 in WebAssembly (-msimd128) from one source.
// Loads and stores go through memcpy: texels are arrays of bytes, never aligned words.
#pragma once
#include <cstdint>
#include <cstring>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace qv::raster::simd {

using U8x16 = uint8_t __attribute__((vector_size(16)));
using U16x8 = uint16_t __attribute__((vector_size(16)));
using U16x16 = uint16_t __attribute__((vector_size(32)));
using U32x4 = uint32_t __attribute__((vector_size(16)));

template <class V>
inline V load(const void* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V>
inline void store(void* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// Bytes to 16-bit lanes and back (every lane at most 255): QV_WIDEN(U8x16) is a U16x16,
// QV_NARROW(U16x16) a U8x16. The vector extensions' own conversions become two-input byte
// shuffles in WebAssembly, which engines run as several instructions each; SIMD128's
// widening and saturating narrowing are one each, and on lanes within 255 saturating is
// truncating. Macros, not functions: natively a function returning the 32-byte vector
// would have a calling convention without AVX that GCC warns of.
#ifdef __wasm_simd128__
inline U16x16 widen(const U8x16& v) {
  return __builtin_shufflevector((U16x8)wasm_u16x8_extend_low_u8x16(v), (U16x8)wasm_u16x8_extend_high_u8x16(v), 0, 1,
                                 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}
inline U8x16 narrow(const U16x16& v) {
  return (U8x16)wasm_u8x16_narrow_i16x8(__builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7),
                                        __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15));
}
#define QV_WIDEN(v) ::qv::raster::simd::widen(v)
#define QV_NARROW(v) ::qv::raster::simd::narrow(v)
#else
#define QV_WIDEN(v) __builtin_convertvector((v), ::qv::raster::simd::U16x16)
#define QV_NARROW(v) __builtin_convertvector((v), ::qv::raster::simd::U8x16)
#endif

// Whether every byte of v is 0.
inline bool zero(const U8x16& v) {
#ifdef __wasm_simd128__
  return !wasm_v128_any_true(v);
#else
  using U64x2 = uint64_t __attribute__((vector_size(16)));
  const U64x2 x = (U64x2)v;
  return (x[0] | x[1]) == 0;
#endif
}

// Whether every lane of a comparison result is set.
inline bool all(const U32x4& mask) { return (mask[0] & mask[1] & mask[2] & mask[3]) == 0xffffffffu; }

// `n` copies of one word.
inline void fill_words(void* dst, uint32_t w, size_t n) {
  uint8_t* d = static_cast<uint8_t*>(dst);
  const U32x4 v = {w, w, w, w};
  if (n < 4) {
    for (size_t i = 0; i < n; ++i) std::memcpy(d + 4 * i, &w, sizeof w);
    return;
  }
  // The last four end at the last word, over some already written: no tail loop.
  for (size_t i = 0; i + 4 < n; i += 4) store(d + 4 * i, v);
  store(d + 4 * (n - 4), v);
}

// `n` copies of one word by the x86 string store, where the processor says its string
// stores are fast (ERMS): a long stretch is then written in whole cache lines that are not
// read first, as the C library's memset does, and with no source to read, unlike a copy.
// False, having written nothing, elsewhere.
inline bool fill_words_string(void* dst, uint32_t w, size_t n) {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
  // Asked once (volatile: the question costs microseconds under a hypervisor, and must not
  // be moved out of the one-time initialisation).
  static const bool fast = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    __asm__ volatile("cpuid" : "+a"(a), "=b"(b), "+c"(c), "=d"(d));
    if (a < 7) return false;
    a = 7, c = 0;
    __asm__ volatile("cpuid" : "+a"(a), "=b"(b), "+c"(c), "=d"(d));
    return ((b >> 9) & 1) != 0;
  }();
  if (!fast) return false;
  __asm__ volatile("rep stosl" : "+D"(dst), "+c"(n) : "a"(w) : "memory");
  return true;
#else
  (void)dst, (void)w, (void)n;
  return false;
#endif
}

// Length of the stretch from `p` (at most n words) equal to word `w`.
inline size_t run_of(const void* p, uint32_t w, size_t n) {
  const uint8_t* s = static_cast<const uint8_t*>(p);
  const U32x4 v = {w, w, w, w};
  size_t i = 0;
  while (i + 4 <= n && all(load<U32x4>(s + 4 * i) == v)) i += 4;
  while (i < n) {
    uint32_t x;
    std::memcpy(&x, s + 4 * i, sizeof x);
    if (x != w) break;
    ++i;
  }
  return i;
}

}  // namespace qv::raster::simd
