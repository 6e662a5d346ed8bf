// Picks the language file for the exit question from the OS language and region.
#pragma once
#include <string>

namespace qv {

class App;
class FileStore;

// The file name the language table gives for a language code ("en", "bn_IN", "zh") and,
// for Chinese, the region code.
std::string language_file_for(const std::string& language, const std::string& region);

// The language code a phone reports for a language ("bn") and region ("in"), both in any
// case: "ll_CC" for the languages the table files with their country, "ll" for every other.
std::string reported_language_code(const std::string& language, const std::string& region);

// Reads "app_exit" of section "lang" from the chosen file into the state.
void load_exit_question(App& app);

inline constexpr const char* kDefaultExitQuestion = "Will you just quit now?";

// The answers of the exit question, keys "app_yes" and "app_no" of the same file; English
// for a missing file or key. The frontends that draw the question read them.
struct QuestionLabels {
  std::string yes = "Yes";
  std::string no = "No";
};
QuestionLabels load_question_labels(FileStore* languages, const std::string& language, const std::string& region);

}  // namespace qv
