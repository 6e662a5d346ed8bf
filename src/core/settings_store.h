// One INI file per setting in the app's private storage. Every use is a complete
// open-read-or-write-close of one key; writes replace the file atomically.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services.h"

namespace qv {

struct AppState;

// One stored setting: where it lives and how its value is kept. A stored value that cannot
// be meant (not a number, infinite, or outside what its form allows) loads as the fallback.
struct StoredSetting {
  enum class Form {
    Number,  // a finite number of magnitude up to 1e9 (effect numbers)
    Position,  // a timer knob's position: any finite number, one beyond 1e9 held at 1e9
               // on its own side, so that the knob then stands at the nearer end
    Flag,    // an hour toggle, stored 0 or 1. Another number from 0 up to 1e9 loads as
             // itself (it rings only when it is exactly 1, and its toggle's next press
             // makes it 0); a negative one, which no press could bring back soon,
             // loads as the fallback
    Colour,  // a 24-bit colour: a whole number 0..16777215
    Base64,  // decimal integer text, base64-encoded, stored as a text value; anything that
             // does not decode to a number loads as 0
  };
  std::string field;  // AppState field name ("time_on9")
  std::string file;
  std::string section;
  std::string key;
  double fallback = 0;
  Form form = Form::Number;
};

// Every stored setting, in the order start-up loads them.
const std::vector<StoredSetting>& stored_settings();
// nullptr when `field` is not a stored setting.
const StoredSetting* find_stored_setting(std::string_view field);

class SettingsStore {
 public:
  explicit SettingsStore(FileStore& files) : files_(files) {}

  double read_number(const std::string& file, const std::string& section, const std::string& key,
                     double fallback) const;
  std::string read_text(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& fallback) const;
  // Several numbers of one section from a single read of the file: (key, fallback) each.
  std::vector<double> read_numbers(const std::string& file, const std::string& section,
                                   const std::vector<std::pair<std::string, double>>& keys) const;
  // Writes one key, keeping any other keys the file holds. Returns false on failure.
  bool write_number(const std::string& file, const std::string& section, const std::string& key,
                    double value);
  bool write_text(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value);
  // Several text keys of one section in one atomic replacement of the file.
  bool write_texts(const std::string& file, const std::string& section,
                   const std::vector<std::pair<std::string, std::string>>& entries);
  // Several keys of one section in one atomic replacement of the file.
  bool write_numbers(const std::string& file, const std::string& section,
                     const std::vector<std::pair<std::string, double>>& entries);

  // Loads every stored setting into `state`, in the start-up order.
  void load_all(AppState& state) const;
  // Writes the stored setting of one field ("time_on9", "rhfem", "mm_timer_save", ...) from
  // its current value. Returns false for a field that is not a stored setting.
  bool save(const AppState& state, std::string_view field);

  FileStore& files() { return files_; }

 private:
  FileStore& files_;
};

// The stored text of a base64 setting: the value as decimal integer text, base64-encoded.
std::string encode_base64_number(double value);
// The number a stored base64 text stands for; 0 for anything that is not one.
double decode_base64_number(const std::string& text);

}  // namespace qv
