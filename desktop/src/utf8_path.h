// Paths and the program's text, which is UTF-8 everywhere. std::filesystem::path's char
// constructor and string() use the ANSI code page on Windows ("März" becomes "MÃ¤rz"); these
// convert through char8_t, which means UTF-8 on every platform.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vlt {

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_of(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace vlt
