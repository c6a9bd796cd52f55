/*
 * Parses strict three-part versions into numeric arrays and uses them to order and deduplicate the
 * JSON list.
 */
#include "release_versions.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "pack_error.h"

namespace vlt::pack {

std::optional<Version> parse_version(std::string_view text) {
  Version v{};
  for (std::size_t part = 0; part < 3; ++part) {
    std::size_t dot = part < 2 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view digits = text.substr(0, dot);
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v[part]);
    // Also refuses numbers too large for 32 bits.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    text.remove_prefix(part < 2 ? dot + 1 : dot);
  }
  return v;
}

std::string bundle_list_json(std::span<const std::string> versions) {
  std::vector<std::pair<Version, std::string>> sorted;
  for (const std::string& text : versions) {
    std::optional<Version> v = parse_version(text);
    if (!v) throw PackError("not a release version: " + text);
    sorted.emplace_back(*v, text);
  }
  // Pairs compare by the numeric version first, which puts 2.4.9 before 2.4.14; duplicates become
  // neighbours for unique.
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::string json = "[";
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (i > 0) json += ", ";
    json += "\"" + sorted[i].second + "\"";
  }
  return json + "]";
}

}  // namespace vlt::pack
