#include "download_name.h"

namespace vlt {

std::string sanitize_download_name(std::string_view suggested) {
  auto cut = suggested.find_last_of("/\\");
  if (cut != std::string_view::npos) suggested.remove_prefix(cut + 1);
  std::string name;
  for (char c : suggested) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) continue;
    name += c;
  }
  // Trailing spaces and dots make names that look alike but differ; "." and ".." are the folder.
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  if (name.empty()) return "download";
  return name;
}

std::optional<std::filesystem::path> free_destination(
    const std::filesystem::path& dir, const std::string& name,
    const std::function<bool(const std::filesystem::path&)>& exists) {
  std::filesystem::path candidate = dir / name;
  if (!exists(candidate)) return candidate;
  std::filesystem::path file(name);
  std::string stem = file.stem().string();
  std::string extension = file.extension().string();
  for (int n = 1; n < 10000; ++n) {
    candidate = dir / (stem + " (" + std::to_string(n) + ")" + extension);
    if (!exists(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace vlt
