// The file store on a real file system directory, shared by the native backends.
// Writes go to a unique temporary file in the same directory, are flushed to disk and then
// renamed over the target, so a crash or a second instance never leaves a torn file.
// Files are private app data (mode 0600), and a writable store never follows a symbolic
// link: a link under a settings name reads as missing and the next write replaces it.
#pragma once
#include <cstddef>
#include <functional>
#include <set>
#include <string>

#include "platform/services.h"

namespace qv {

class DiskFileStore : public FileStore {
 public:
  // `directory` is created on the first write if it does not exist. `read_only` stores
  // refuse writes (the shipped language files).
  explicit DiskFileStore(std::string directory, bool read_only = false);

  std::optional<std::string> read(const std::string& name) const override;
  bool write_atomic(const std::string& name, const std::string& content) override;
  bool exists(const std::string& name) const override;
  std::string path_of(const std::string& name) const override;

  // Told once per file name (per store, so once per run) when a write fails: the file's
  // path and the system's reason. The app itself carries on with its old files.
  using FailureLog = std::function<void(const std::string& path, const std::string& reason)>;
  void set_failure_log(FailureLog log) { failure_log_ = std::move(log); }

  // Removes the temporary files ("NAME.tmp.PID.N") that writers killed mid-write left
  // behind: those of processes that are gone, and this process's own, so it must run
  // before this process writes. Nothing else in the folder is touched. Returns how many
  // went.
  int remove_stale_temporaries();

  // True for a plain file name: no separators, not "." or "..", no NUL.
  static bool valid_name(const std::string& name);

  const std::string& directory() const { return dir_; }

 private:
  bool fail(const std::string& name, int error);

  std::string dir_;
  bool read_only_;
  FailureLog failure_log_;
  std::set<std::string> failures_logged_;
};

}  // namespace qv
