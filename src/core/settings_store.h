// One INI file per setting in the app's private storage. Every use is a complete
// open-read-or-write-close of one key; writes replace the file atomically.
#pragma once
#include <string>
#include <string_view>

#include "platform/services.h"

namespace qv {

struct AppState;

class SettingsStore {
 public:
  explicit SettingsStore(FileStore& files) : files_(files) {}

  double read_number(const std::string& file, const std::string& section, const std::string& key,
                     double fallback) const;
  std::string read_text(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& fallback) const;
  // Writes one key, keeping any other keys the file holds. Returns false on failure.
  bool write_number(const std::string& file, const std::string& section, const std::string& key,
                    double value);
  bool write_text(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value);

  // Loads every stored setting into `state`, in the start-up order.
  void load_all(AppState& state) const;
  // Writes the stored setting of one field ("time_on9", "rhfem", "mm_timer_save", ...) from
  // its current value. Returns false for a field that is not a stored setting.
  bool save(const AppState& state, std::string_view field);

  FileStore& files() { return files_; }

 private:
  FileStore& files_;
};

}  // namespace qv
