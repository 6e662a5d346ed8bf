// The file store on a real file system directory, shared by the native backends.
// Writes go to a unique temporary file in the same directory, are flushed to disk and then
// renamed over the target, so a crash or a second instance never leaves a torn file.
#pragma once
#include <cstddef>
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

  // True for a plain file name: no separators, not "." or "..", no NUL.
  static bool valid_name(const std::string& name);

  const std::string& directory() const { return dir_; }

 private:
  std::string dir_;
  bool read_only_;
};

}  // namespace qv
