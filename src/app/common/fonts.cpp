/*
 * Probes a fixed list of font paths on disk and keeps those that are regular files. Both functions
 * pass an error_code, so a path that can't be examined counts as absent and nothing throws.
 */
#include "app/common/fonts.h"

#include <filesystem>

namespace qv {

std::string first_text_font() {
  std::error_code ec;
  for (const char* path : kTextFonts) {
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

std::vector<FontFace> question_fonts(const std::string& language, const std::string& region) {
  static constexpr const char* kNoto[] = {
      "NotoSans-Regular.ttf",          "NotoSansArabic-Regular.ttf", "NotoSansHebrew-Regular.ttf",
      "NotoSansDevanagari-Regular.ttf", "NotoSansBengali-Regular.ttf", "NotoSansThai-Regular.ttf",
      "NotoSansKhmer-Regular.ttf",     "NotoSansLao-Regular.ttf",    "NotoSansMyanmar-Regular.ttf",
  };
  // Faces of NotoSansCJK-Regular.ttc: JP, KR, SC, TC, HK.
  int cjk = 2;
  if (language == "ja") cjk = 0;
  if (language == "ko") cjk = 1;
  // The match is exact and lower case: "zh" with "hk" picks face 4, with "tw" or "mo" face 3, and
  // with another region stays on 2.
  if (language == "zh" && (region == "tw" || region == "hk" || region == "mo")) cjk = region == "hk" ? 4 : 3;
  std::vector<FontFace> out;
  std::error_code ec;
  auto add = [&](const std::string& path, int index) {
    if (std::filesystem::is_regular_file(path, ec)) out.push_back({path, index});
  };
  for (const char* name : kNoto) add(std::string(kNotoDir) + name, 0);
  add(kNotoCjk, cjk);
  for (const char* path : kTextFonts) add(path, 0);
  return out;
}

}  // namespace qv
