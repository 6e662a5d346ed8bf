/*
 * Turns the OS language and region into the name of a translation file and reads the exit question
 * and its two answer labels from it. One table serves both directions: language_file_for looks a
 * code up in it, and reported_language_code uses it to decide whether a code carries its country.
 * The two loaders pick their file through language_file_for, read it with
 * SettingsStore::read_text, and keep the built-in English text when the store, file or key is
 * missing or the text is blank.
 */
#include "core/language.h"

#include "core/app.h"

namespace qv {
namespace {

struct LanguageRow {
  const char* code;
  const char* file;
};

// Codes compare exactly, case included; the platform reports "ll_CC" only for the codes
// listed with their region here and "ll" otherwise.
constexpr LanguageRow kLanguages[] = {
    {"af", "Afrikaans.ini"},      {"ar", "Arabic.ini"},      {"be", "Belarusian.ini"},
    {"bg", "Bulgarian.ini"},      {"bn_IN", "Bengali.ini"},  {"ca", "Catalan.ini"},
    {"cs", "Czech.ini"},          {"da", "Danish.ini"},      {"de", "German.ini"},
    {"el", "Greek.ini"},          {"en", "English.ini"},     {"es", "Spanish.ini"},
    {"et", "Estonian.ini"},       {"fa", "Persian.ini"},     {"fi", "Finnish.ini"},
    {"fil", "Filipino.ini"},      {"fr", "French.ini"},      {"he", "Hebrew.ini"},
    {"hi", "Hindi.ini"},          {"hr", "Croatian.ini"},    {"hu", "Hungarian.ini"},
    {"id", "Indonesian.ini"},     {"it", "Italian.ini"},     {"ja", "Japanese.ini"},
    {"km_KH", "Khmer.ini"},       {"ko", "Korean.ini"},      {"lo_LA", "Lao.ini"},
    {"lt", "Lithuanian.ini"},     {"lv", "Latvian.ini"},     {"mn_MN", "Mongolian.ini"},
    {"ms", "Malay.ini"},          {"nb", "Norwegian Bokmal.ini"}, {"nl", "Dutch.ini"},
    {"no", "Norwegian.ini"},      {"pl", "Polish.ini"},      {"pt", "Portuguese.ini"},
    {"ro", "Romanian.ini"},       {"ru", "Russian.ini"},     {"sk", "Slovak.ini"},
    {"sl", "Slovenian.ini"},      {"sr", "Serbian.ini"},     {"sv", "Swedish.ini"},
    {"sw", "Swahili.ini"},        {"th", "Thai.ini"},        {"tl", "Tagalog.ini"},
    {"tr", "Turkish.ini"},        {"uk", "Ukrainian.ini"},   {"vi", "Vietnamese.ini"},
    {"zu", "Zulu.ini"},
};

// Lower-case "english.ini" is a different file from "English.ini" of code "en".
constexpr const char* kFallbackFile = "english.ini";

}  // namespace

std::string language_file_for(const std::string& language, const std::string& region) {
  if (language == "zh") {
    // Region codes arrive in lower case; tolerate a platform that reports them upper case.
    std::string r = region;
    // Plain ASCII arithmetic keeps the result independent of the C locale; "TW" becomes "tw".
    for (char& c : r) if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r == "hk" || r == "mo" || r == "tw" ? "chinese_simplified.ini" : "chinese.ini";
  }
  // The region plays no part here, so the code must already have the table's form: "bn_IN" gives
  // "Bengali.ini", while a bare "bn" matches no row and gets the fallback file.
  for (const LanguageRow& row : kLanguages) if (language == row.code) return row.file;
  return kFallbackFile;
}

// Tries the form with a country first and keeps it only if the table has that exact code: "BN" and
// "in" build "bn_IN", which is listed, while "en" and "us" build "en_US", which is not, so "en" is
// returned. Chinese has no row, so "zh" comes back without its region, and language_file_for needs
// that passed separately.
std::string reported_language_code(const std::string& language, const std::string& region) {
  std::string lang = language;
  for (char& c : lang) if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (region.empty()) return lang;
  std::string with_country = lang + "_";
  for (char c : region) with_country += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  for (const LanguageRow& row : kLanguages) if (with_country == row.code) return with_country;
  return lang;
}

QuestionLabels load_question_labels(FileStore* languages, const std::string& language, const std::string& region) {
  QuestionLabels labels;
  if (languages == nullptr) return labels;
  const SettingsStore store(*languages);
  const std::string file = language_file_for(language, region);
  // Each call reads the file again, because the store keeps nothing between reads.
  auto read = [&](const char* key, const std::string& fallback) {
    std::string text = store.read_text(file, "lang", key, fallback);
    // A blank label would leave a button with nothing on it.
    return text.find_first_not_of(" \t") == std::string::npos ? fallback : text;
  };
  labels.yes = read("app_yes", labels.yes);
  labels.no = read("app_no", labels.no);
  return labels;
}

void load_exit_question(App& app) {
  // Set before the early return, so the question has a text even without a language store.
  app.state.app_exit = kDefaultExitQuestion;
  if (!app.svc.languages) return;
  const SettingsStore store(*app.svc.languages);
  const std::string file = language_file_for(app.svc.system->language(), app.svc.system->region());
  std::string text = store.read_text(file, "lang", "app_exit", kDefaultExitQuestion);
  // An empty question would show a dialog with nothing to answer.
  if (text.find_first_not_of(" \t") == std::string::npos) text = kDefaultExitQuestion;
  app.state.app_exit = std::move(text);
}

}  // namespace qv
