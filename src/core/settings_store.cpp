/*
 * Moves settings between AppState and small INI files, driven by one table that gives each field
 * its file, section, key, fallback and form. load_all walks the table and checks every number
 * before it reaches the state; save looks up a single field and writes its current value. Both go
 * through the read and write methods, whose single-key number and text writes delegate to the
 * versions taking several keys. A write loads the document, changes its keys and replaces the file
 * through write_atomic.
 */
#include "core/settings_store.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "core/app_state.h"
#include "core/base64.h"
#include "core/ini.h"

namespace qv {
namespace {

// Beyond this no stored number of the app means anything (knob positions, effect numbers),
// and later conversions to int would overflow.
constexpr double kMaxPlainNumber = 1e9;
// Whole numbers up to here are exact in a double.
constexpr double kMaxWholeNumber = 9007199254740992.0;  // 2^53
constexpr double kMaxColour = 16777215;

std::vector<StoredSetting> build_table() {
  using Form = StoredSetting::Form;
  std::vector<StoredSetting> t;
  // Covers the settings whose key is the field name with "global." in front. The two Base64
  // entries are pushed by hand because their keys lack that prefix, and one of them, review_check,
  // is stored under the shorter key "review".
  auto plain = [&](const std::string& field, const std::string& file, const std::string& section, double fallback,
                   Form form = Form::Number) {
    t.push_back({field, file, section, "global." + field, fallback, form});
  };
  plain("hh_timer_save", "timer_save_hh.ini", "time", 0, Form::Position);
  plain("mm_timer_save", "timer_save_mm.ini", "time", 521, Form::Position);
  plain("ss_timer_save", "timer_save_ss.ini", "time", 0, Form::Position);
  plain("vibrate_ontime", "global.vibrate_ontime.ini", "vibrate", 0);
  plain("vibrate_time", "global.vibrate_time.ini", "vibrate", 0);
  for (const char* prefix : {"time_on", "vibrate_time_on"}) {
    // One file per hour and prefix: h = 9 with "time_on" gives field "time_on9", file
    // "global.time_on9.ini" and key "global.time_on9". Hours from 8 up default to 1, earlier ones
    // to 0.
    for (int h = 0; h < kHourIndices; ++h) {
      const std::string field = prefix + std::to_string(h);
      plain(field, "global." + field + ".ini", "time", h >= 8 ? 1 : 0, Form::Flag);
    }
  }
  t.push_back({"rhfem", "global.rhfem.ini", "data", "rhfem", 0, Form::Base64});
  plain("test_bgc_color", "global.test_bgc_color.ini", "color", 0, Form::Colour);
  plain("test_number_color", "global.test_number_color.ini", "color", 2761503, Form::Colour);
  plain("test_flip_color", "global.test_flip_color.ini", "color", 16777215, Form::Colour);
  t.push_back({"review_check", "global.review_check.ini", "data", "review", 0, Form::Base64});
  return t;
}

// A fresh read of the file on every use: settings are never cached between uses. A file
// too large to be ours reads as missing, whichever store served it.
IniDocument load(const FileStore& files, const std::string& file) {
  const std::optional<std::string> content = files.read(file);
  // The empty document makes every get miss, so readers use their fallbacks and a write starts
  // with just its own keys.
  if (!content || content->size() > FileStore::kMaxFileBytes) return {};
  return IniDocument::parse(*content);
}

// What a stored number becomes in the state; the fallback where it cannot be meaningful.
double sanitise(const StoredSetting& s, double v) {
  // Only finite values arrive, since parse_number rejects the rest. As examples, a Flag of 2 stays
  // 2 but -1 becomes the fallback, a Position of 3e9 is held at 1e9, and a Colour of 255.5 becomes
  // the fallback.
  switch (s.form) {
    case StoredSetting::Form::Flag:
      return v < 0 || v > kMaxPlainNumber ? s.fallback : v;
    case StoredSetting::Form::Position:
      return std::clamp(v, -kMaxPlainNumber, kMaxPlainNumber);
    case StoredSetting::Form::Colour:
      return v >= 0 && v <= kMaxColour && v == std::trunc(v) ? v : s.fallback;
    default:
      // Serves Number alone, because load_all decodes Base64 settings on a separate path.
      return std::fabs(v) > kMaxPlainNumber ? s.fallback : v;
  }
}

}  // namespace

const std::vector<StoredSetting>& stored_settings() {
  // Built on the first call and never changed afterwards, so the pointers find_stored_setting
  // returns into it stay valid.
  static const std::vector<StoredSetting> table = build_table();
  return table;
}

const StoredSetting* find_stored_setting(std::string_view field) {
  for (const StoredSetting& s : stored_settings()) if (s.field == field) return &s;
  return nullptr;
}

std::string encode_base64_number(double value) {
  long long whole = 0;
  // The range check must precede llround, whose result is unspecified when it does not fit. Halves
  // round away from zero: 2.5 becomes 3, stored as "Mw==". A value that fails the check is stored
  // as 0.
  if (std::isfinite(value) && std::fabs(value) < kMaxWholeNumber) whole = std::llround(value);
  return base64_encode(std::to_string(whole));
}

double decode_base64_number(const std::string& text) {
  const std::optional<double> v = parse_number(base64_decode(text));
  // Malformed base64 decodes to empty text, which parse_number refuses, so it ends as 0 too. A
  // fraction in the decoded text is kept.
  return v && std::fabs(*v) < kMaxWholeNumber ? *v : 0;
}

double SettingsStore::read_number(const std::string& file, const std::string& section, const std::string& key,
                                  double fallback) const {
  return read_numbers(file, section, {{key, fallback}}).front();
}

// Returns exactly one value per key, in the order given, so callers may index the result. A key
// that is absent and one whose text is not a number both yield that key's fallback.
std::vector<double> SettingsStore::read_numbers(const std::string& file, const std::string& section,
                                                const std::vector<std::pair<std::string, double>>& keys) const {
  const IniDocument doc = load(files_, file);
  std::vector<double> out;
  out.reserve(keys.size());
  for (const auto& [key, fallback] : keys) {
    std::optional<double> v;
    if (const std::optional<std::string> text = doc.get(section, key)) v = parse_number(*text);
    out.push_back(v ? *v : fallback);
  }
  return out;
}

std::string SettingsStore::read_text(const std::string& file, const std::string& section, const std::string& key,
                                     const std::string& fallback) const {
  // The fallback replaces only a missing key. A key present with an empty value returns the empty
  // text, so callers that need something visible must check for blanks themselves.
  return load(files_, file).get(section, key).value_or(fallback);
}

bool SettingsStore::write_number(const std::string& file, const std::string& section, const std::string& key,
                                 double value) {
  return write_numbers(file, section, {{key, value}});
}

bool SettingsStore::write_numbers(const std::string& file, const std::string& section,
                                  const std::vector<std::pair<std::string, double>>& entries) {
  IniDocument doc = load(files_, file);
  // Entries apply in order, so a key listed twice ends with its later value.
  for (const auto& [key, value] : entries) doc.set_number(section, key, value);
  return files_.write_atomic(file, doc.serialize());
}

bool SettingsStore::write_text(const std::string& file, const std::string& section, const std::string& key,
                               const std::string& value) {
  return write_texts(file, section, {{key, value}});
}

bool SettingsStore::write_texts(const std::string& file, const std::string& section,
                                const std::vector<std::pair<std::string, std::string>>& entries) {
  IniDocument doc = load(files_, file);
  for (const auto& [key, value] : entries) doc.set_text(section, key, value);
  return files_.write_atomic(file, doc.serialize());
}

void SettingsStore::load_all(AppState& state) const {
  for (const StoredSetting& s : stored_settings()) {
    // The table's field names must match what AppState::field knows; the assert catches a mismatch
    // only in builds without NDEBUG.
    double* field = state.field(s.field);
    assert(field && "every stored setting names a field of the state");
    // The default text "0" has one character, so it is not valid base64 and decodes to 0; the
    // table's fallback is not used for this form.
    if (s.form == StoredSetting::Form::Base64) {
      *field = decode_base64_number(read_text(s.file, s.section, s.key, "0"));
    } else {
      *field = sanitise(s, read_number(s.file, s.section, s.key, s.fallback));
    }
  }
}

bool SettingsStore::save(const AppState& state, std::string_view field) {
  const StoredSetting* s = find_stored_setting(field);
  if (!s) return false;
  const double value = *state.field(s->field);
  // Base64 values go out as quoted text, the way load_all reads them back. Other forms are written
  // as they stand, since sanitise runs on loading.
  if (s->form == StoredSetting::Form::Base64) return write_text(s->file, s->section, s->key, encode_base64_number(value));
  return write_number(s->file, s->section, s->key, value);
}

}  // namespace qv
