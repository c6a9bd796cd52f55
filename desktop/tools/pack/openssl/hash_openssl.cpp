/*
 * Computes a SHA-256 or SHA-384 digest with OpenSSL in one call and returns the raw 32 or 48
 * bytes, not hexadecimal text.
 */
#include <openssl/evp.h>

#include "hash.h"
#include "pack_error.h"

namespace vlt::pack {

std::string hash(HashKind kind, std::string_view bytes) {
  const EVP_MD* md = kind == HashKind::sha256 ? EVP_sha256() : EVP_sha384();
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out, &size, md, nullptr) != 1) {
    throw PackError("could not compute a digest");
  }
  return std::string(reinterpret_cast<const char*>(out), size);
}

}  // namespace vlt::pack
