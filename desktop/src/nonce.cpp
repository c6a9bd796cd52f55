#include "nonce.h"

#include <algorithm>

#include "secure_random.h"

namespace vlt {

std::string decimal_from_bytes(const std::array<std::uint8_t, 16>& bytes) {
  // Long division over 32-bit limbs by 10^9, nine digits per round: no 128-bit type needed, and
  // few enough divisions that a nonce costs less than the random bytes behind it.
  constexpr std::uint32_t kChunk = 1'000'000'000;
  std::array<std::uint32_t, 4> limbs{};
  for (std::size_t i = 0; i < 16; ++i) limbs[i / 4] = (limbs[i / 4] << 8) | bytes[i];
  std::array<std::uint32_t, 5> chunks{};  // least significant first; 2^128 < 10^45
  std::size_t used = 0;
  do {
    std::uint64_t rest = 0;
    for (std::uint32_t& limb : limbs) {
      std::uint64_t cur = (rest << 32) | limb;
      limb = static_cast<std::uint32_t>(cur / kChunk);
      rest = cur % kChunk;
    }
    chunks[used++] = static_cast<std::uint32_t>(rest);
  } while (std::any_of(limbs.begin(), limbs.end(), [](std::uint32_t l) { return l != 0; }));

  std::string digits = std::to_string(chunks[used - 1]);
  for (std::size_t i = used - 1; i-- > 0;) {
    std::string part = std::to_string(chunks[i]);
    digits.append(9 - part.size(), '0').append(part);
  }
  return digits;
}

std::optional<std::string> fresh_nonce() {
  std::array<std::uint8_t, 16> bytes{};
  if (!fill_random(bytes.data(), bytes.size())) return std::nullopt;
  return decimal_from_bytes(bytes);
}

std::optional<std::string> fresh_bridge_token() {
  std::array<std::uint8_t, 16> bytes{};
  if (!fill_random(bytes.data(), bytes.size())) return std::nullopt;
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0xf];
  }
  return hex;
}

}  // namespace vlt
