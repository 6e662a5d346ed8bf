#include "app/common/fonts.h"

#include <filesystem>

namespace qv {

std::string first_text_font() {
  std::error_code ec;
  for (const char* path : kTextFonts) {
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

}  // namespace qv
