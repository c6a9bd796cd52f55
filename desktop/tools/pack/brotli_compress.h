// One Brotli stream per distinct file content, at the highest quality (build time only).
#pragma once

#include <string>
#include <string_view>

namespace vlt::pack {

std::string brotli_compress(std::string_view plain);

}  // namespace vlt::pack
