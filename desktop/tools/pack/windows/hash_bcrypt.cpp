/*
 * Computes SHA-256 or SHA-384 digests with the Windows CNG API and returns them as raw bytes, not
 * hex.
 */
#include <windows.h>
#include <bcrypt.h>

#include "hash.h"
#include "pack_error.h"

namespace vlt::pack {

std::string hash(HashKind kind, std::string_view bytes) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  LPCWSTR name = kind == HashKind::sha256 ? BCRYPT_SHA256_ALGORITHM : BCRYPT_SHA384_ALGORITHM;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, name, nullptr, 0))) {
    throw PackError("could not compute a digest");
  }
  // The buffer must have exactly the digest's length, 32 or 48 bytes, because its size is passed
  // to BCryptHash.
  std::string out(kind == HashKind::sha256 ? 32 : 48, '\0');
  NTSTATUS status = BCryptHash(algorithm, nullptr, 0,
                               reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                               static_cast<ULONG>(bytes.size()), reinterpret_cast<PUCHAR>(out.data()),
                               static_cast<ULONG>(out.size()));
  BCryptCloseAlgorithmProvider(algorithm, 0);
  // Checked after closing, so a failed hash still releases the provider handle.
  if (!BCRYPT_SUCCESS(status)) throw PackError("could not compute a digest");
  return out;
}

}  // namespace vlt::pack
