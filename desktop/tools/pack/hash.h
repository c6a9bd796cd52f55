// A digest of bytes from the build machine's crypto library (OpenSSL, or CNG on Windows).
#pragma once

#include <string>
#include <string_view>

namespace vlt::pack {

enum class HashKind { sha256, sha384 };

// The raw digest; throws PackError when the library fails.
std::string hash(HashKind kind, std::string_view bytes);

}  // namespace vlt::pack
