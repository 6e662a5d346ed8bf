// Portable vectors for the raster stages: GCC and Clang vector extensions, which compile
// to SSE2 on x86-64, NEON on ARM and SIMD128 in WebAssembly (-msimd128) from one source.
// Loads and stores go through memcpy: texels are arrays of bytes, never aligned words.
#pragma once
#include <cstdint>
#include <cstring>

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

// Whether every lane of a comparison result is set.
inline bool all(const U32x4& mask) { return (mask[0] & mask[1] & mask[2] & mask[3]) == 0xffffffffu; }

// `n` copies of one word.
inline void fill_words(void* dst, uint32_t w, size_t n) {
  uint8_t* d = static_cast<uint8_t*>(dst);
  const U32x4 v = {w, w, w, w};
  size_t i = 0;
  for (; i + 4 <= n; i += 4) store(d + 4 * i, v);
  for (; i < n; ++i) std::memcpy(d + 4 * i, &w, sizeof w);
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
