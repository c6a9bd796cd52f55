#include "digest.h"

#include <openssl/evp.h>

#include "pack_error.h"

namespace vlt::pack {
namespace {

std::string digest(const EVP_MD* md, std::string_view bytes) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out, &size, md, nullptr) != 1) {
    throw PackError("could not compute a digest");
  }
  return std::string(reinterpret_cast<const char*>(out), size);
}

}  // namespace

std::string base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string sha256_source(std::string_view bytes) {
  return "'sha256-" + base64(digest(EVP_sha256(), bytes)) + "'";
}

std::string sha384_integrity(std::string_view bytes) {
  return "sha384-" + base64(digest(EVP_sha384(), bytes));
}

}  // namespace vlt::pack
