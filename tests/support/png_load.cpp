#include "support/png_load.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Debian's stb_image 2.27 can hand memcpy a null pointer with a length of zero on a crafted
// file, which is undefined; a copy of nothing is skipped here instead.
void* copy_bytes(void* to, const void* from, size_t n) { return n == 0 ? to : std::memcpy(to, from, n); }

// The decoder believes chunk lengths and grows its buffers before it reads them (a 100-byte
// file can ask for 2 GiB), and inflates without a limit. Every allocation it makes is held
// to what the image the caller allows can need; a refusal fails the decode.
thread_local size_t g_allocation_limit = 0;

void* capped_malloc(size_t n) { return n > g_allocation_limit ? nullptr : std::malloc(n); }
void* capped_realloc(void* p, size_t n) { return n > g_allocation_limit ? nullptr : std::realloc(p, n); }

}  // namespace

#define STBI_MALLOC(n) capped_malloc(n)
#define STBI_REALLOC(p, n) capped_realloc(p, n)
#define STBI_FREE(p) std::free(p)
#define memcpy copy_bytes
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb_image.h>
#undef memcpy

namespace qv {

static_assert(sizeof(Rgba) == 4, "Bitmap rows are filled from packed RGBA bytes");

bool load_png(const std::string& path, Bitmap& out, int64_t max_pixels) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "png: cannot open %s\n", path.c_str());
    return false;
  }
  int w = 0, h = 0, channels = 0;
  const bool sized = stbi_info_from_file(f, &w, &h, &channels) != 0;
  if (!sized || w <= 0 || h <= 0 || int64_t{w} * h > max_pixels) {
    std::fprintf(stderr, "png: %s is %s\n", path.c_str(), sized ? "larger than allowed" : "not a readable PNG");
    std::fclose(f);
    return false;
  }
  long file_bytes = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) file_bytes = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  // Sixteen-bit samples of four channels, a filter byte a row, the compressed data twice
  // over (its buffer doubles as it grows), and some room.
  g_allocation_limit = size_t(max_pixels) * 8 + size_t(h) + 2 * size_t(file_bytes > 0 ? file_bytes : 0) + (1 << 20);
  unsigned char* data = stbi_load_from_file(f, &w, &h, &channels, 4);
  g_allocation_limit = 0;
  std::fclose(f);
  if (data == nullptr) {
    std::fprintf(stderr, "png: cannot read %s: %s\n", path.c_str(), stbi_failure_reason());
    return false;
  }
  Bitmap b(w, h);
  std::memcpy(b.pixels.data(), data, size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  out = std::move(b);
  return true;
}

}  // namespace qv
