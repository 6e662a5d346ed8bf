/*
 * Checks how a language and region choose a translation file, and how the exit question and its
 * two answers are read from it. The mapping functions are tested directly; for the question, the
 * fixture sets the fake system's locale, hands a file store to the app's services and runs
 * load_exit_question, which leaves its text in the app state. Text that cannot be read falls back
 * to English, so comparing with kDefaultExitQuestion tells a file that was read from one that was
 * not. Stores on disk and in memory both take part.
 */
#include "core/language.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "app/common/disk_file_store.h"
#include "core_fixture.h"

namespace qv::test {
namespace {

const std::string kLangDir = std::string(QV_SOURCE_DIR) + "/data/lang";

// Expected file for each code with an ordinary region. The table also drives the check of the
// shipped directory, so a row added here needs its file there, spelled with the same capitals.
const std::pair<const char*, const char*> kTable[] = {
    {"af", "Afrikaans.ini"},   {"ar", "Arabic.ini"},      {"be", "Belarusian.ini"},  {"bg", "Bulgarian.ini"},
    {"bn_IN", "Bengali.ini"},  {"ca", "Catalan.ini"},     {"cs", "Czech.ini"},       {"da", "Danish.ini"},
    {"de", "German.ini"},      {"el", "Greek.ini"},       {"en", "English.ini"},     {"es", "Spanish.ini"},
    {"et", "Estonian.ini"},    {"fa", "Persian.ini"},     {"fi", "Finnish.ini"},     {"fil", "Filipino.ini"},
    {"fr", "French.ini"},      {"he", "Hebrew.ini"},      {"hi", "Hindi.ini"},       {"hr", "Croatian.ini"},
    {"hu", "Hungarian.ini"},   {"id", "Indonesian.ini"},  {"it", "Italian.ini"},     {"ja", "Japanese.ini"},
    {"km_KH", "Khmer.ini"},    {"ko", "Korean.ini"},      {"lo_LA", "Lao.ini"},      {"lt", "Lithuanian.ini"},
    {"lv", "Latvian.ini"},     {"mn_MN", "Mongolian.ini"}, {"ms", "Malay.ini"},      {"nb", "Norwegian Bokmal.ini"},
    {"nl", "Dutch.ini"},       {"no", "Norwegian.ini"},   {"pl", "Polish.ini"},      {"pt", "Portuguese.ini"},
    {"ro", "Romanian.ini"},    {"ru", "Russian.ini"},     {"sk", "Slovak.ini"},      {"sl", "Slovenian.ini"},
    {"sr", "Serbian.ini"},     {"sv", "Swedish.ini"},     {"sw", "Swahili.ini"},     {"th", "Thai.ini"},
    {"tl", "Tagalog.ini"},     {"tr", "Turkish.ini"},     {"uk", "Ukrainian.ini"},   {"vi", "Vietnamese.ini"},
    {"zh", "chinese.ini"},     {"zu", "Zulu.ini"},
};

// The count of 50 makes a dropped or added row show up. Chinese is the language whose file depends
// on the region here: tw, hk and mo go to chinese_simplified.ini, other regions and none to
// chinese.ini.
TEST(LanguageTable, EveryCodePicksItsFile) {
  ASSERT_EQ(std::size(kTable), 50u);
  for (const auto& [code, file] : kTable) {
    SCOPED_TRACE(code);
    EXPECT_EQ(language_file_for(code, "us"), file);
  }
  const std::pair<const char*, const char*> regions[] = {
      {"tw", "chinese_simplified.ini"}, {"hk", "chinese_simplified.ini"}, {"mo", "chinese_simplified.ini"},
      {"cn", "chinese.ini"},            {"sg", "chinese.ini"},            {"", "chinese.ini"},
  };
  for (const auto& [region, file] : regions) {
    SCOPED_TRACE(region);
    EXPECT_EQ(language_file_for("zh", region), file);
  }
  // The platform reports "en" for en_GB, the table having no en_GB.
  EXPECT_EQ(language_file_for("en", "gb"), "English.ini");
  // Codes match exactly, including case and country suffix, so "bn" without its country and "EN"
  // are both unknown. Unknown codes give the lower-case english.ini, a different name from the
  // English.ini that "en" picks.
  for (const char* other : {"bn", "km", "lo", "mn", "en_GB", "EN", "zh_TW", "xx", ""}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(language_file_for(other, "tw"), "english.ini");
  }
}

// Input case does not matter, but the result has the exact spelling the table needs: BN with IN
// becomes bn_IN. Bengali with bd stays "bn", which language_file_for does not know, so it ends in
// english.ini.
TEST(LanguageCodes, CountryKeptOnlyWhereTheTableFilesIt) {
  struct Row { const char* language; const char* region; const char* reported; };
  const Row rows[] = {
      {"bn", "in", "bn_IN"}, {"BN", "IN", "bn_IN"}, {"km", "kh", "km_KH"}, {"lo", "la", "lo_LA"},
      {"mn", "mn", "mn_MN"}, {"bn", "bd", "bn"},    {"bn", "", "bn"},      {"en", "gb", "en"},
      {"zh", "tw", "zh"},    {"fil", "ph", "fil"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.language) + "_" + r.region);
    EXPECT_EQ(reported_language_code(r.language, r.region), r.reported);
  }
}

class LanguageFileTest : public CoreFixture {
 protected:
  // The shipped files as a frontend hands them in; an empty directory hands in none.
  void use_language_dir(const std::string& dir) {
    // The services hold only the address of the store, which lives in this optional. It is
    // therefore set anew after each replacement, and is null when there is no directory.
    disk_languages.reset();
    if (!dir.empty()) disk_languages.emplace(dir, /*read_only=*/true);
    app->svc.languages = disk_languages ? &*disk_languages : nullptr;
  }
  std::optional<DiskFileStore> disk_languages;

  // Sets the locale first, because load_exit_question takes no language argument, then returns
  // what it left in the state. Each call overwrites the previous question, so one test can go
  // through many languages.
  std::string question_for(const std::string& lang, const std::string& region) {
    platform.system.lang = lang;
    platform.system.reg = region;
    load_exit_question(*app);
    return app->state.app_exit;
  }
};

TEST_F(LanguageFileTest, EveryShippedFileHoldsAQuestion) {
  use_language_dir(kLangDir);
  // These two names do not occur in kTable: the fallback for unknown codes and the file for tw, hk
  // and mo. Without them the comparison with the directory at the end would fail.
  std::set<std::string> wanted = {"english.ini", "chinese_simplified.ini"};
  for (const auto& [code, file] : kTable) {
    SCOPED_TRACE(code);
    wanted.insert(file);
    const std::string q = question_for(code, "us");
    EXPECT_FALSE(q.empty());
    // The English files carry the built-in question word for word; every other file
    // must differ from it, or it was not read.
    if (std::string(file) != "English.ini") {
      EXPECT_NE(q, kDefaultExitQuestion) << "not read from " << file;
    }
  }
  EXPECT_EQ(question_for("en", "gb"), kDefaultExitQuestion);
  EXPECT_EQ(question_for("xx", ""), kDefaultExitQuestion);
  // Readers in Hong Kong, Macau and Taiwan get the traditional script, everyone else the
  // simplified one, whatever the file names suggest.
  EXPECT_NE(question_for("zh", "tw").find("現"), std::string::npos);
  EXPECT_NE(question_for("zh", "cn").find("现"), std::string::npos);

  std::set<std::string> shipped;
  DIR* d = opendir(kLangDir.c_str());
  // A null directory handle must not reach readdir, so the test ends here if the folder cannot be
  // opened.
  ASSERT_NE(d, nullptr);
  while (const dirent* e = readdir(d)) if (e->d_name[0] != '.') shipped.insert(e->d_name);
  closedir(d);
  // Comparing whole sets catches both directions: a file the mapping names but the folder lacks,
  // and a file in the folder that no code leads to.
  EXPECT_EQ(shipped, wanted);
}

TEST_F(LanguageFileTest, MissingFileOrKeyGivesTheEnglishDefault) {
  use_language_dir("");
  EXPECT_EQ(question_for("de", ""), kDefaultExitQuestion);
  use_language_dir("/nonexistent/lang");
  EXPECT_EQ(question_for("de", ""), kDefaultExitQuestion);

  // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/qv_lang_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  use_language_dir(tmpl);
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before question_for reads it.
  std::ofstream(std::string(tmpl) + "/German.ini") << "[lang]\nother = \"x\"\n";
  // A value of blanks alone counts as missing, even in quotes, so no empty question can appear.
  std::ofstream(std::string(tmpl) + "/French.ini") << "[lang]\napp_exit = \"  \"\n";
  std::ofstream(std::string(tmpl) + "/Italian.ini") << "\xEF\xBB\xBF[lang]\r\napp_exit = Vuoi uscire?\r\n";
  EXPECT_EQ(question_for("de", ""), kDefaultExitQuestion);
  EXPECT_EQ(question_for("fr", ""), kDefaultExitQuestion);
  EXPECT_EQ(question_for("it", ""), "Vuoi uscire?");
  // rmdir removes only an empty directory, so the three files go first.
  for (const char* f : {"German.ini", "French.ini", "Italian.ini"}) std::remove((std::string(tmpl) + "/" + f).c_str());
  rmdir(tmpl);
}

// The language files come through the services like every other file, so any store serves,
// and a file too large to be a language file reads as missing there too.
TEST_F(LanguageFileTest, FilesComeFromTheStoreTheServicesHandIn) {
  MemoryFileStore store;
  store.files()["German.ini"] = "[lang]\napp_exit = Wirklich beenden?\n";
  // The value alone fills the size limit; the section line, the key and the last newline put the
  // file 19 bytes above it.
  store.files()["French.ini"] = "[lang]\napp_exit = " + std::string(FileStore::kMaxFileBytes, 'x') + "\n";
  app->svc.languages = &store;
  EXPECT_EQ(question_for("de", "at"), "Wirklich beenden?");
  EXPECT_EQ(question_for("fr", ""), kDefaultExitQuestion);
  EXPECT_EQ(question_for("it", ""), kDefaultExitQuestion);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The answers of the drawn question come from the same file, each key on its own, with the
// English words for whatever is missing or blank.
TEST(QuestionLabels, EachKeyFromTheFileOrEnglish) {
  MemoryFileStore store;
  store.files()["German.ini"] = "[lang]\napp_exit = x\napp_yes = \"Ja\"\napp_no = \"Nein\"\n";
  store.files()["French.ini"] = "[lang]\napp_yes = Oui\napp_no = \"  \"\n";
  store.files()["chinese_simplified.ini"] = "[lang]\napp_yes = 是\napp_no = 否\n";
  struct Row {
    const char* language;
    const char* region;
    FileStore* store;
    const char* yes;
    const char* no;
  };
  // The second "zh" row asks for chinese.ini, which this store lacks, so it gets English although
  // the tw file is present. A null store is a permitted argument and gives both English words.
  const Row rows[] = {
      {"de", "", &store, "Ja", "Nein"},     {"fr", "", &store, "Oui", "No"},
      {"it", "", &store, "Yes", "No"},      {"zh", "tw", &store, "是", "否"},
      {"zh", "cn", &store, "Yes", "No"},    {"de", "", nullptr, "Yes", "No"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.language) + "_" + r.region + (r.store ? "" : " without files"));
    const QuestionLabels labels = load_question_labels(r.store, r.language, r.region);
    EXPECT_EQ(labels.yes, r.yes);
    EXPECT_EQ(labels.no, r.no);
  }
}

}  // namespace
}  // namespace qv::test
