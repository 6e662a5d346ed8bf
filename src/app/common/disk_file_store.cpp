// POSIX implementation (Linux, Android, iOS, and Emscripten's file system emulation).
#include "app/common/disk_file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qv {
namespace {

// Longest name accepted, so that the temporary name built from it still fits NAME_MAX.
constexpr std::size_t kMaxNameBytes = 200;
// Private app data: only the user reads the settings (a phone's app storage is private too).
constexpr mode_t kFileMode = 0600;
constexpr mode_t kDirectoryMode = 0700;
constexpr const char* kTempMarker = ".tmp.";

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
    if (n == 0) errno = ENOSPC;  // no progress and no reason given: the disk took nothing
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
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  for (std::size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
    const std::string part = dir.substr(0, at);
    if (::mkdir(part.c_str(), kDirectoryMode) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos) break;
  }
  if (::stat(dir.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

bool all_digits_no_leading_zero(const std::string& s) {
  if (s.empty() || s.size() > 19 || (s[0] == '0' && s.size() > 1)) return false;
  for (const char c : s) if (c < '0' || c > '9') return false;
  return true;
}

// The writer's process id when `file` has exactly the form of a temporary file of this
// store ("NAME.tmp.PID.N" for a valid NAME), else 0.
long temporary_owner(const std::string& file) {
  const std::size_t counter_dot = file.rfind('.');
  if (counter_dot == std::string::npos || counter_dot == 0) return 0;
  const std::size_t pid_dot = file.rfind('.', counter_dot - 1);
  if (pid_dot == std::string::npos) return 0;
  const std::string prefix = file.substr(0, pid_dot + 1);  // "NAME.tmp."
  const std::string pid = file.substr(pid_dot + 1, counter_dot - pid_dot - 1);
  const std::size_t marker = std::strlen(kTempMarker);
  if (prefix.size() <= marker || prefix.compare(prefix.size() - marker, marker, kTempMarker) != 0) return 0;
  if (!all_digits_no_leading_zero(pid) || pid.size() > 9 || pid == "0") return 0;
  if (!all_digits_no_leading_zero(file.substr(counter_dot + 1))) return 0;
  if (!DiskFileStore::valid_name(prefix.substr(0, prefix.size() - marker))) return 0;
  return std::stol(pid);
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
  // refused below as not a regular file. A settings file that is a link would hand its
  // target's text to the next write, which keeps it in a new file of ours: a link reads
  // as missing. The shipped language files (a read-only store) may be links.
  const int fd = open_retrying(path.c_str(), O_RDONLY | O_NONBLOCK | (read_only_ ? 0 : O_NOFOLLOW));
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
  if (path.empty()) return false;
  // As read() sees it: a writable store does not follow links.
  const int rc = read_only_ ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  return rc == 0 && S_ISREG(st.st_mode);
}

bool DiskFileStore::fail(const std::string& name, int error) {
  if (failure_log_ && failures_logged_.insert(name).second) {
    failure_log_(path_of(name).empty() ? name : path_of(name), std::strerror(error));
  }
  return false;
}

int DiskFileStore::remove_stale_temporaries() {
  if (read_only_ || dir_.empty()) return 0;
  DIR* d = ::opendir(dir_.c_str());
  if (!d) return 0;
  std::vector<std::string> stale;
  const long self = long(::getpid());
  while (const dirent* e = ::readdir(d)) {
    const std::string file = e->d_name;
    const long owner = temporary_owner(file);
    if (owner == 0) continue;
    // Our own id: nothing of ours is in flight yet, so the file is a dead namesake's. A
    // live process may be another instance in the middle of a write.
    const bool gone = owner == self || (::kill(pid_t(owner), 0) != 0 && errno == ESRCH);
    if (gone) stale.push_back(file);
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& file : stale) {
    const std::string path = dir_ == "/" ? "/" + file : dir_ + "/" + file;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

bool DiskFileStore::write_atomic(const std::string& name, const std::string& content) {
  if (read_only_) return false;
  const std::string path = path_of(name);
  if (path.empty()) return fail(name, EINVAL);
  if (!make_directories(dir_)) return fail(name, errno);

  // Unique among writers: the process id tells instances apart, the counter the writes
  // of one instance.
  static std::atomic<unsigned long> counter{0};
  const std::string temp = path + kTempMarker + std::to_string(long(::getpid())) + "." +
                           std::to_string(counter.fetch_add(1));
  const int fd = open_retrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, kFileMode);
  if (fd < 0) return fail(name, errno);
  bool ok = write_all(fd, content) && sync_fd(fd);
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(name, error);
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
