#include "download_name.h"

#include <cctype>
#include <system_error>
#include <string_view>

#include "utf8_path.h"

namespace vlt {
namespace {

// Names Windows keeps for devices, with or without an extension ("nul.csv" is the null device
// too): CON, PRN, AUX, NUL, CONIN$, CONOUT$, and COM or LPT with one digit, where the superscripts
// ¹ ² ³ count as digits (as they do in Windows' ANSI code page): "COM²" is a port like "COM2".
bool reserved_device_name(const std::string& name) {
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (stem == device) return true;
  }
  if (!stem.starts_with("COM") && !stem.starts_with("LPT")) return false;
  std::string_view digit = std::string_view(stem).substr(3);
  if (digit.size() == 1) return digit[0] >= '0' && digit[0] <= '9';
  return digit == "\u00B9" || digit == "\u00B2" || digit == "\u00B3";
}

}  // namespace

std::string sanitize_download_name(std::string_view suggested) {
  auto cut = suggested.find_last_of("/\\");
  if (cut != std::string_view::npos) suggested.remove_prefix(cut + 1);
  std::string name;
  for (char c : suggested) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) continue;
    // A drive ("D:x"), a data stream ("x:y") or a character Windows refuses in a name.
    if (std::string_view(":<>\"|?*").find(c) != std::string_view::npos) c = '_';
    name += c;
  }
  // Trailing spaces and dots make names that look alike but differ; "." and ".." are the folder.
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  if (name.empty()) return "download";
  if (reserved_device_name(name)) name = "_" + name;
  return name;
}

bool name_taken(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

std::optional<std::filesystem::path> free_destination(
    const std::filesystem::path& dir, const std::string& name,
    const std::function<bool(const std::filesystem::path&)>& exists) {
  std::filesystem::path candidate = dir / path_from_utf8(name);
  if (!exists(candidate)) return candidate;
  std::filesystem::path file = path_from_utf8(name);
  std::string stem = utf8_of(file.stem());
  std::string extension = utf8_of(file.extension());
  for (int n = 1; n < 10000; ++n) {
    candidate = dir / path_from_utf8(stem + " (" + std::to_string(n) + ")" + extension);
    if (!exists(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace vlt
