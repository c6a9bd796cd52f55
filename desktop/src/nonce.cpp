#include "nonce.h"

#include <openssl/rand.h>

#include <algorithm>

namespace vlt {

std::string decimal_from_bytes(const std::array<std::uint8_t, 16>& bytes) {
  // Long division by 10 over 32-bit limbs; no 128-bit integer type needed.
  std::array<std::uint32_t, 4> limbs{};
  for (std::size_t i = 0; i < 16; ++i) limbs[i / 4] = (limbs[i / 4] << 8) | bytes[i];
  std::string digits;
  auto is_zero = [&] { return std::all_of(limbs.begin(), limbs.end(), [](auto l) { return !l; }); };
  do {
    std::uint64_t rest = 0;
    for (std::uint32_t& limb : limbs) {
      std::uint64_t cur = (rest << 32) | limb;
      limb = static_cast<std::uint32_t>(cur / 10);
      rest = cur % 10;
    }
    digits.push_back(static_cast<char>('0' + rest));
  } while (!is_zero());
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::optional<std::string> fresh_nonce() {
  std::array<std::uint8_t, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
  return decimal_from_bytes(bytes);
}

}  // namespace vlt
