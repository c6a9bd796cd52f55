/*
 * Compresses a whole string in one call, into a buffer sized for the worst case, and throws
 * PackError if the encoder fails.
 */
#include "brotli_compress.h"

#include <brotli/encode.h>

#include <cstdint>

#include "pack_error.h"

namespace vlt::pack {

std::string brotli_compress(std::string_view plain) {
  std::size_t size = BrotliEncoderMaxCompressedSize(plain.size());
  if (size == 0) size = plain.size() + 1024;  // the bound overflows only for absurd sizes
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             plain.size(), reinterpret_cast<const std::uint8_t*>(plain.data()),
                             &size, reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw PackError("Brotli compression failed");
  }
  // size went in as the capacity and came back as the bytes written, so this cuts the rest.
  out.resize(size);
  return out;
}

}  // namespace vlt::pack
