#include "support/png_load.h"

#include <cstdio>
#include <cstring>

namespace {

// Debian's stb_image 2.27 can hand memcpy a null pointer with a length of zero on a crafted
// file, which is undefined; a copy of nothing is skipped here instead.
void* copy_bytes(void* to, const void* from, size_t n) { return n == 0 ? to : std::memcpy(to, from, n); }

}  // namespace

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
  unsigned char* data = stbi_load_from_file(f, &w, &h, &channels, 4);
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
