// What the scenario tests that drive the in-process headless host share: a private data
// folder per test and the art built once for the whole test binary.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "art/art.h"
#include "runtime/image.h"

namespace qvtest {

// A fresh folder under the system's temporary one, removed with everything in it at the end.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / ("qv_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

// A host's art loader: the art as the driver binary draws it, built at the first scale asked
// for and copied from then on (every scenario draws the same).
inline void load_built_art(qv::ImageLibrary& images, double scale) {
  static const qv::ImageLibrary built = [scale] {
    qv::ImageLibrary lib;
    qv::art::build_all(lib, scale);
    return lib;
  }();
  images = built;
}

}  // namespace qvtest
