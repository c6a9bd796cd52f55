#include "rpi_workaround.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

namespace vlt {

bool names_raspberry_pi(std::string_view model_text) {
  std::string lower(model_text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("raspberry") != std::string::npos;
}

bool apply_rpi_workaround(const std::filesystem::path& model_file) {
  std::string text;
  try {
    std::ifstream in(model_file, std::ios::binary);
    if (!in) return false;
    // The device tree ends the text with a NUL byte; it is simply part of what is searched.
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return false;  // a failed read (a directory, an I/O error) counts as no file
  }
  if (!names_raspberry_pi(text)) return false;
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  return true;
}

}  // namespace vlt
