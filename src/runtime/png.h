// PNG files for screenshots. The app writes them only; tests read them back with
// tests/support/png_load.h.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/image.h"

namespace qv {

// False when the bitmap is empty or the file cannot be written.
bool save_png(const std::string& path, const Bitmap& bitmap);
// The PNG file of width x height packed RGBA pixels, in memory; false for an empty image.
bool encode_png(int width, int height, const uint8_t* rgba, std::string& out);

}  // namespace qv
