// Reads PNG files back for tests and the screenshot probe. The app itself only writes PNGs;
// decoding stays out of it, so no file the user can plant is ever decoded.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/image.h"

namespace qv {

// False (and `out` untouched) when the file is missing, not a readable PNG, or declares more
// than `max_pixels` pixels; the size is checked from the header, before anything is
// decoded or allocated.
bool load_png(const std::string& path, Bitmap& out, int64_t max_pixels);

}  // namespace qv
