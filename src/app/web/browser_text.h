// Web backend: the text mappings between the browser and the app. Pure functions, no
// browser calls, so the native tests cover them.
//
// Implements: DOM key names to runtime keys, storage key names.
#pragma once
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/component.h"

namespace qv::web {

// KeyboardEvent.key to a runtime key; nullopt for keys the app does not take (those keep
// their browser meaning, the browser's own Back included).
inline std::optional<Key> key_from_dom(std::string_view key) {
  if (key == "Escape") return Key::Back;
  if (key == "Shift") return Key::Shift;
  if (key == " " || key == "Spacebar") return Key::Space;
  if (key == "ArrowLeft" || key == "Left") return Key::Left;
  if (key == "ArrowRight" || key == "Right") return Key::Right;
  return std::nullopt;
}

// localStorage holds one entry per settings file under this prefix.
inline constexpr std::string_view kStoragePrefix = "quorvane:";

// True for a plain file name: not empty, no separators, not "." or "..", no NUL.
inline bool valid_file_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

inline std::string storage_key(std::string_view name) { return std::string(kStoragePrefix) + std::string(name); }

}  // namespace qv::web
