// The test-side PNG reader on any file: no crash, no undefined behaviour, nothing decoded
// beyond the cap.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_check.h"
#include "support/png_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/qv_png_fuzz_" + std::to_string(::getpid()) + ".png";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  constexpr int64_t kCap = 1024 * 1024;
  qv::Bitmap out;
  if (qv::load_png(path, out, kCap)) {
    QV_FUZZ_CHECK(int64_t{out.width} * out.height <= kCap);
    QV_FUZZ_CHECK(out.pixels.size() == size_t(out.width) * size_t(out.height));
  }
  return 0;
}
