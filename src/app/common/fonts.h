// The text faces the frontends look for, best first (Debian: fonts-roboto-unhinted,
// fonts-dejavu-core). The web build packages the first that exists on the build machine:
// src/app/web/web.cmake reads this list, one quoted path a line.
#pragma once
#include <string>

namespace qv {

inline constexpr const char* kTextFonts[] = {
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/roboto/unhinted/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// The first of kTextFonts that exists as a file; empty when none does.
std::string first_text_font();

}  // namespace qv
