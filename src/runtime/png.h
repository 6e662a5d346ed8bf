// PNG files for screenshots, tests and tools.
#pragma once
#include <string>

#include "runtime/image.h"

namespace qv {

// False (and `out` untouched) when the file is missing or not a readable PNG.
bool load_png(const std::string& path, Bitmap& out);
// False when the bitmap is empty or the file cannot be written.
bool save_png(const std::string& path, const Bitmap& bitmap);

}  // namespace qv
