// The generated art, for tests and benchmarks that draw real screens.
#pragma once
#include "art/art.h"
#include "runtime/image.h"

namespace qv::testing {

inline void load_art(ImageLibrary& lib, double scale) { art::build_all(lib, scale); }

}  // namespace qv::testing
