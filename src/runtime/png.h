// PNG files for screenshots. The app writes them only; tests read them back with
// tests/support/png_load.h.
#pragma once
#include <string>

#include "runtime/image.h"

namespace qv {

// False when the bitmap is empty or the file cannot be written.
bool save_png(const std::string& path, const Bitmap& bitmap);

}  // namespace qv
