// POSIX implementation (Linux, Android, iOS, and Emscripten's file system emulation).
#include "app/common/disk_file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace qv {
namespace {

// Longest name accepted, so that the temporary name built from it still fits NAME_MAX.
constexpr std::size_t kMaxNameBytes = 200;

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

bool sync_fd(int fd) {
  int rc;
  do rc = ::fsync(fd);
  while (rc < 0 && errno == EINTR);
  return rc == 0;
}

// Creates the directory and any missing parents.
bool make_directories(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  for (std::size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
    const std::string part = dir.substr(0, at);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos) break;
  }
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DiskFileStore::DiskFileStore(std::string directory, bool read_only)
    : dir_(std::move(directory)), read_only_(read_only) {
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
}

bool DiskFileStore::valid_name(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes || name == "." || name.rfind("..", 0) == 0) return false;
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string DiskFileStore::path_of(const std::string& name) const {
  if (dir_.empty() || !valid_name(name)) return {};
  return dir_ == "/" ? "/" + name : dir_ + "/" + name;
}

std::optional<std::string> DiskFileStore::read(const std::string& name) const {
  const std::string path = path_of(name);
  if (path.empty()) return std::nullopt;
  // Non-blocking so that a FIFO planted under a settings name cannot stall start-up; it is
  // refused below as not a regular file.
  const int fd = open_retrying(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> out;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) <= kMaxFileBytes) {
    // Room for one byte more than the size seen: filling it means the file changed under
    // us (it is only ever replaced whole, never appended to), and it is refused.
    std::string data(std::size_t(st.st_size) + 1, '\0');
    std::size_t got = 0;
    bool ok = true;
    while (got < data.size()) {
      const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      got += std::size_t(n);
    }
    if (ok && got < data.size()) {
      data.resize(got);
      out = std::move(data);
    }
  }
  ::close(fd);
  return out;
}

bool DiskFileStore::exists(const std::string& name) const {
  const std::string path = path_of(name);
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DiskFileStore::write_atomic(const std::string& name, const std::string& content) {
  if (read_only_) return false;
  const std::string path = path_of(name);
  if (path.empty() || !make_directories(dir_)) return false;

  // Unique among writers: the process id tells instances apart, the counter the writes
  // of one instance.
  static std::atomic<unsigned long> counter{0};
  const std::string temp = path + ".tmp." + std::to_string(long(::getpid())) + "." +
                           std::to_string(counter.fetch_add(1));
  const int fd = open_retrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  bool ok = write_all(fd, content) && sync_fd(fd);
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself must reach the disk, or a power cut could bring back the old name.
  // Some file systems cannot sync a directory; the data is in place either way.
  const int dir_fd = open_retrying(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir_fd >= 0) {
    sync_fd(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

}  // namespace qv
