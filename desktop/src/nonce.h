// Policy nonces and the bridge token: 128 bits from the system's cryptographic random source,
// nonces written in decimal, the token in hex.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vlt {

// nullopt when the random source fails; callers must then refuse to answer rather than reuse.
std::optional<std::string> fresh_nonce();

// The secret the bridge's page script sends with every call, 32 lowercase hex digits; nullopt when
// the random source fails (the bridge must not open then).
std::optional<std::string> fresh_bridge_token();

// The decimal form of a 128-bit unsigned number given as big-endian bytes.
std::string decimal_from_bytes(const std::array<std::uint8_t, 16>& bytes);

}  // namespace vlt
