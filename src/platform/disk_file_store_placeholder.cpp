// PLACEHOLDER: a minimal DiskFileStore so the desktop app links and keeps its settings until
// the real store lands; the lead drops this file at merge.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/disk_file_store.h"

namespace qv {

DiskFileStore::DiskFileStore(std::string directory, bool read_only) : dir_(std::move(directory)), read_only_(read_only) {}

bool DiskFileStore::valid_name(const std::string& name) {
  // The explicit length 3 keeps the NUL in the set; without it the literal would end there.
  // Refusing separators and dot names keeps each path directly inside the directory.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string DiskFileStore::path_of(const std::string& name) const { return (std::filesystem::path(dir_) / name).string(); }

std::optional<std::string> DiskFileStore::read(const std::string& name) const {
  if (!valid_name(name)) return std::nullopt;
  std::ifstream in(path_of(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  // A file above the limit is loaded in full first, then reported just like a missing one.
  if (ss.str().size() > kMaxFileBytes) return std::nullopt;
  return ss.str();
}

bool DiskFileStore::exists(const std::string& name) const {
  std::error_code ec;
  return valid_name(name) && std::filesystem::is_regular_file(path_of(name), ec);
}

bool DiskFileStore::write_atomic(const std::string& name, const std::string& content) {
  if (read_only_ || !valid_name(name)) return false;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  // The temporary sits in the target's own directory, so the rename can replace the old content in
  // one step.
  std::string tmp = path_of("." + name + ".XXXXXX");
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  // The call stands left of `&& ok` so that it runs even after a failed or short write; likewise
  // the close below, without which the descriptor would leak.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path_of(name).c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace qv
