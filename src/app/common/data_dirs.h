// Where the native frontends find the shipped data files.
#pragma once
#include <string>

namespace qv {

// "lang" beside the executable (an installed build), else the source tree's.
std::string default_language_dir();

}  // namespace qv
