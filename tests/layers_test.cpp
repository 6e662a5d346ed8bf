// The layers of the source tree, checked on the files themselves: a folder includes only
// folders below it, platform headers stay out of everything but their frontend, and
// platform/ reaches no operating system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lower numbers are lower layers. Folders of one rank may include each other; a frontend
// (rank 9) includes no other frontend.
const std::map<std::string, int> kRank = {
    {"platform", 0},  {"runtime", 1}, {"art", 2},    {"kit", 3},        {"core", 4},
    {"clock", 4},     {"display", 4}, {"rewards", 5}, {"stopwatch", 6}, {"timer", 6},
    {"alerts", 6},    {"appearance", 6}, {"screens", 7}, {"app/common", 8}, {"app/desktop", 9},
    {"app/web", 9},   {"app/headless", 9},
};

// "app/common" for src/app/common/x.h, "core" for src/core/x.h or the include "core/x.h".
std::string folder_of(const std::string& path) {
  const size_t first = path.find('/');
  if (first == std::string::npos) return {};
  std::string top = path.substr(0, first);
  if (top != "app") return top;
  const size_t second = path.find('/', first + 1);
  return second == std::string::npos ? std::string() : path.substr(0, second);
}

struct Include {
  std::string file;  // relative to src/
  int line;
  std::string target;
  bool angled;
};

std::vector<Include> all_includes(const fs::path& src) {
  std::vector<Include> out;
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string text;
    int n = 0;
    while (std::getline(in, text)) {
      ++n;
      std::smatch m;
      if (std::regex_search(text, m, kInclude)) {
        out.push_back({fs::relative(entry.path(), src).generic_string(), n, m[2], m[1] == "<"});
      }
    }
  }
  return out;
}

std::string where(const Include& inc) { return inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target; }

TEST(Layers, IncludesPointDownwardOnly) {
  const std::vector<Include> includes = all_includes(fs::path(QV_SOURCE_DIR) / "src");
  ASSERT_GT(includes.size(), 100u) << "the source tree was not found";
  for (const Include& inc : includes) {
    if (inc.angled) continue;
    const std::string from = folder_of(inc.file);
    const std::string to = folder_of(inc.target);
    ASSERT_TRUE(kRank.count(from)) << inc.file << ": a folder the layer table does not know";
    if (to == from) continue;
    ASSERT_TRUE(kRank.count(to)) << where(inc) << ": a folder the layer table does not know";
    const int up = kRank.at(to) - kRank.at(from);
    const bool frontend = kRank.at(from) == 9;
    EXPECT_TRUE(up < 0 || (up == 0 && !frontend)) << where(inc) << ": it is not below";
  }
}

TEST(Layers, SystemHeadersStayWhereTheyBelong) {
  const std::vector<Include> includes = all_includes(fs::path(QV_SOURCE_DIR) / "src");
  static const std::regex kSdl(R"(^SDL)"), kEmscripten(R"(^emscripten)");
  // What platform/ may include of the system: the C++ standard library's headers only.
  static const std::regex kStandard(R"(^[a-z_]+$)");
  for (const Include& inc : includes) {
    if (!inc.angled) continue;
    const std::string from = folder_of(inc.file);
    if (std::regex_search(inc.target, kSdl)) {
      EXPECT_EQ(from, "app/desktop") << where(inc);
    }
    if (std::regex_search(inc.target, kEmscripten)) {
      EXPECT_EQ(from, "app/web") << where(inc);
    }
    if (from == "platform") {
      EXPECT_TRUE(std::regex_match(inc.target, kStandard)) << where(inc);
    }
  }
}

}  // namespace
