/*
 * Encodes bytes as padded Base64 and wraps raw digests in the two text forms a page uses.
 */
#include "digest.h"

#include "hash.h"

namespace vlt::pack {

std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve(4 * ((bytes.size() + 2) / 3));
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::size_t left = bytes.size() - i;
    // Up to three bytes fill 24 bits, read as four six-bit indexes. The casts stop bytes above 127
    // from spreading their sign bit. The single byte 'M' (77) gives 19, 16 and two '=': "TQ==".
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (left > 1) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (left > 2) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += left > 1 ? kAlphabet[(n >> 6) & 63] : '=';
    out += left > 2 ? kAlphabet[n & 63] : '=';
  }
  return out;
}

std::string sha256_source(std::string_view bytes) {
  return "'sha256-" + base64(hash(HashKind::sha256, bytes)) + "'";
}

std::string sha384_integrity(std::string_view bytes) {
  return "sha384-" + base64(hash(HashKind::sha384, bytes));
}

}  // namespace vlt::pack
