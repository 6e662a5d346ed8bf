/*
 * Looks for the language files beside the running program, found through its /proc link, and falls
 * back to the build-time QV_DATA_DIR when the link is unreadable or that directory is absent.
 */
#include "app/common/data_dirs.h"

#include <filesystem>

namespace qv {

std::string default_language_dir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = exe.parent_path() / "lang";
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
  }
  return std::string(QV_DATA_DIR) + "/lang";
}

}  // namespace qv
