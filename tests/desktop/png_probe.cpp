// Screenshot checks for the desktop window test, so the script needs no image tools:
//   png_probe uniform FILE   exit 0 when every pixel has one colour, 1 when not
//   png_probe diff A B [X Y W H]
//                            prints the fraction of pixels that differ (0 to 1), over the
//                            whole picture or a rectangle in logical units (1280 x 720)
//   png_probe pixel FILE X Y prints the pixel at (X, Y) as R G B A
// Exit code 2 for a file that cannot be read or images of different sizes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/png_load.h"

namespace {

// RGBA bytes, row by row.
struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> bytes;
  const unsigned char* px() const { return bytes.data(); }
};

// Window screenshots at any render scale the desktop allows, with room to spare.
constexpr int64_t kMaxPixels = int64_t{16384} * 16384;

bool load(const char* path, Image& img) {
  static_assert(sizeof(qv::Rgba) == 4, "pixels are copied as RGBA bytes");
  qv::Bitmap bitmap;
  const bool ok = qv::load_png(path, bitmap, kMaxPixels);
  if (ok) {
    img.w = bitmap.width;
    img.h = bitmap.height;
    img.bytes.resize(bitmap.pixels.size() * 4);
    std::memcpy(img.bytes.data(), bitmap.pixels.data(), img.bytes.size());
  }
  if (!ok) std::fprintf(stderr, "png_probe: cannot read %s\n", path);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "uniform") == 0) {
    Image a;
    if (!load(argv[2], a)) return 2;
    const size_t n = static_cast<size_t>(a.w) * a.h;
    for (size_t i = 1; i < n; ++i) {
      if (std::memcmp(a.px() + 4 * i, a.px(), 4) != 0) {
        std::puts("varied");
        return 1;
      }
    }
    std::puts("uniform");
    return 0;
  }
  if ((argc == 4 || argc == 8) && std::strcmp(argv[1], "diff") == 0) {
    Image a, b;
    if (!load(argv[2], a) || !load(argv[3], b)) return 2;
    if (a.w != b.w || a.h != b.h) {
      std::fprintf(stderr, "png_probe: sizes differ\n");
      return 2;
    }
    int x0 = 0, y0 = 0, x1 = a.w, y1 = a.h;
    if (argc == 8) {
      const double s = a.w / 1280.0;
      x0 = std::max(0, static_cast<int>(std::atof(argv[4]) * s));
      y0 = std::max(0, static_cast<int>(std::atof(argv[5]) * s));
      x1 = std::min(a.w, x0 + static_cast<int>(std::atof(argv[6]) * s));
      y1 = std::min(a.h, y0 + static_cast<int>(std::atof(argv[7]) * s));
    }
    size_t n = 0, differ = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const size_t i = static_cast<size_t>(y) * a.w + x;
        differ += std::memcmp(a.px() + 4 * i, b.px() + 4 * i, 4) != 0;
        ++n;
      }
    }
    std::printf("%.6f\n", n ? static_cast<double>(differ) / n : 0.0);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "size") == 0) {
    Image a;
    if (!load(argv[2], a)) return 2;
    std::printf("%d %d\n", a.w, a.h);
    return 0;
  }
  if (argc == 5 && std::strcmp(argv[1], "pixel") == 0) {
    Image a;
    if (!load(argv[2], a)) return 2;
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    if (x < 0 || y < 0 || x >= a.w || y >= a.h) return 2;
    const unsigned char* p = a.px() + 4 * (static_cast<size_t>(y) * a.w + x);
    std::printf("%d %d %d %d\n", p[0], p[1], p[2], p[3]);
    return 0;
  }
  std::fprintf(stderr, "usage: png_probe uniform FILE | size FILE | diff A B [X Y W H] | pixel FILE X Y\n");
  return 2;
}
