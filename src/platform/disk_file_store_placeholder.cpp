// PLACEHOLDER: a plain DiskFileStore so the native backends link and run until the real
// store lands; delete this file then. No size limit and no fsync here.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/disk_file_store.h"

namespace qv {

DiskFileStore::DiskFileStore(std::string directory, bool read_only) : dir_(std::move(directory)), read_only_(read_only) {}

bool DiskFileStore::valid_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string DiskFileStore::path_of(const std::string& name) const {
  return (std::filesystem::path(dir_) / name).string();
}

std::optional<std::string> DiskFileStore::read(const std::string& name) const {
  if (!valid_name(name)) return std::nullopt;
  std::ifstream in(path_of(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool DiskFileStore::write_atomic(const std::string& name, const std::string& content) {
  if (read_only_ || !valid_name(name)) return false;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const std::string tmp = path_of("." + name + ".tmp");
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !(out << content) || !out.flush()) return false;
  }
  std::filesystem::rename(tmp, path_of(name), ec);
  return !ec;
}

bool DiskFileStore::exists(const std::string& name) const {
  std::error_code ec;
  return valid_name(name) && std::filesystem::is_regular_file(path_of(name), ec);
}

}  // namespace qv
