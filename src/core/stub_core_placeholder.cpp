// PLACEHOLDER so the tree links while the real files are written; delete each part as it lands.
#include "core/app.h"
#include "core/language.h"
#include "core/settings_store.h"
#include "core/startup.h"
#include "core/suspension.h"

namespace qv {
// Reads hand back the caller's fallback, just as the real store does for a missing key.
double SettingsStore::read_number(const std::string&, const std::string&, const std::string&, double f) const { return f; }
std::string SettingsStore::read_text(const std::string&, const std::string&, const std::string&, const std::string& f) const { return f; }
// Writes report failure because nothing is stored.
bool SettingsStore::write_number(const std::string&, const std::string&, const std::string&, double) { return false; }
bool SettingsStore::write_text(const std::string&, const std::string&, const std::string&, const std::string&) { return false; }
// Leaves the state untouched, so its fields keep whatever values they already had.
void SettingsStore::load_all(AppState&) const {}
bool SettingsStore::save(const AppState&, std::string_view) { return false; }
void ltime_start(App&) {}
void ltime_step(App&) {}
void ltime_save(App&) {}
void exit_question(App&) {}
void run_startup(App&) {}
// Does not set the app's started flag, unlike the real start-up component.
void AppStartup::on_create() {}
// The same name the real lookup gives for a code outside its table.
std::string language_file_for(const std::string&, const std::string&) { return "english.ini"; }
void load_exit_question(App&) {}
}  // namespace qv
