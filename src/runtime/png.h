// PNG files for screenshots, tests and tools.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/image.h"

namespace qv {

// False (and `out` untouched) when the file is missing or not a readable PNG.
bool load_png(const std::string& path, Bitmap& out);
// False when the bitmap is empty or the file cannot be written.
bool save_png(const std::string& path, const Bitmap& bitmap);
// The PNG file of width x height packed RGBA pixels, in memory; false for an empty image.
bool encode_png(int width, int height, const uint8_t* rgba, std::string& out);

}  // namespace qv
