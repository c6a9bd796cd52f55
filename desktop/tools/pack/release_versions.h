// Release version numbers ("2.4.26": three numeric parts) and the bundle list the page reads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vlt::pack {

using Version = std::array<std::uint32_t, 3>;

// nullopt unless the text is three dot-separated decimal numbers without leading zeros.
std::optional<Version> parse_version(std::string_view text);

// A JSON array of the versions in ascending numeric order: ["2.4.14", "2.4.19", "2.4.26"].
std::string bundle_list_json(std::span<const std::string> versions);

}  // namespace vlt::pack
