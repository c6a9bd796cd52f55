// Bytes from the system's cryptographic random source.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vlt {

// Fills `size` bytes; false when the source failed (nothing to use then).
bool fill_random(std::uint8_t* bytes, std::size_t size);

}  // namespace vlt
