// The text faces the frontends look for, best first (Debian: fonts-roboto-unhinted,
// fonts-dejavu-core). The web build packages the first that exists on the build machine:
// src/app/web/web.cmake reads this list, one quoted path a line.
#pragma once
#include <string>
#include <vector>

#include "app/common/shaped_text.h"

namespace qv {

inline constexpr const char* kTextFonts[] = {
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/roboto/unhinted/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// The first of kTextFonts that exists as a file; empty when none does.
std::string first_text_font();

// Noto faces for the drawn question, covering every script of the shipped language files
// (Debian: fonts-noto-core, fonts-noto-cjk), then kTextFonts; only those that exist. The
// CJK collection's face follows the language, so that Han characters take the shapes its
// readers expect (Japanese, Korean, Simplified or Traditional Chinese).
std::vector<FontFace> question_fonts(const std::string& language, const std::string& region);

inline constexpr const char* kNotoDir = "/usr/share/fonts/truetype/noto/";
inline constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

}  // namespace qv
