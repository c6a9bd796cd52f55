// Digests in the forms the page and its policy use.
#pragma once

#include <string>
#include <string_view>

namespace vlt::pack {

// 'sha256-<Base64>' in single quotes: a policy hash source.
std::string sha256_source(std::string_view bytes);

// sha384-<Base64>: a subresource-integrity value.
std::string sha384_integrity(std::string_view bytes);

std::string base64(std::string_view bytes);

}  // namespace vlt::pack
