/*
 * Passes packed RGBA pixels to stb_image_write, which encodes them into a named file or, through a
 * callback, into a caller's string; both routes refuse empty images first.
 */
#include "runtime/png.h"

#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace qv {

static_assert(sizeof(Rgba) == 4, "Bitmap rows are handed to stb as packed RGBA bytes");

bool save_png(const std::string& path, const Bitmap& bitmap) {
  // The pixel count must match the dimensions exactly, since stb reads width * 4 bytes for each
  // row.
  if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.pixels.size() != size_t(bitmap.width) * bitmap.height)
    return false;
  if (!stbi_write_png(path.c_str(), bitmap.width, bitmap.height, 4, bitmap.pixels.data(), bitmap.width * 4)) {
    std::fprintf(stderr, "png: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool encode_png(int width, int height, const uint8_t* rgba, std::string& out) {
  out.clear();
  if (width <= 0 || height <= 0 || rgba == nullptr) return false;
  // Appends because stb may deliver the file in pieces.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  return stbi_write_png_to_func(append, &out, width, height, 4, rgba, width * 4) != 0 && !out.empty();
}

}  // namespace qv
