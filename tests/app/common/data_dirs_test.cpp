/*
 * Checks that the default language directory is a real folder holding English.ini as a regular
 * file.
 */
#include "app/common/data_dirs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qv {
namespace {

TEST(DataDirs, TheLanguageFilesAreFoundWhereverTheTestRuns) {
  const std::string dir = default_language_dir();
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(dir) / "English.ini")) << dir;
}

}  // namespace
}  // namespace qv
