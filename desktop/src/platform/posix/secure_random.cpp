/*
 * Fills a buffer from the system's random source in pieces: 600 bytes take calls of 256, 256 and
 * 88.
 */
#include "secure_random.h"

#include <unistd.h>

#include <algorithm>

namespace vlt {

bool fill_random(std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    std::size_t part = std::min<std::size_t>(size, 256);  // getentropy's limit per call
    // On failure the buffer may be partly filled.
    if (::getentropy(bytes, part) != 0) return false;
    bytes += part;
    size -= part;
  }
  return true;
}

}  // namespace vlt
