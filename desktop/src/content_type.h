// The content type of a served file: its leading bytes when they name a known binary, image, font
// or markup format, otherwise (and always for .svg) the key's extension.
#pragma once

#include <optional>
#include <string_view>

namespace vlt {

// Type recognised from the leading bytes, if any.
std::optional<std::string_view> sniff_content_type(std::string_view bytes);

// Type from the extension of the key's last segment, case-insensitive.
std::string_view content_type_for_extension(std::string_view key);

std::string_view content_type_for(std::string_view key, std::string_view bytes);

}  // namespace vlt
