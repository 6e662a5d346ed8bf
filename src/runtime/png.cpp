#include "runtime/png.h"

#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace qv {

static_assert(sizeof(Rgba) == 4, "Bitmap rows are handed to stb as packed RGBA bytes");

bool save_png(const std::string& path, const Bitmap& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.pixels.size() != size_t(bitmap.width) * bitmap.height)
    return false;
  if (!stbi_write_png(path.c_str(), bitmap.width, bitmap.height, 4, bitmap.pixels.data(), bitmap.width * 4)) {
    std::fprintf(stderr, "png: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace qv
