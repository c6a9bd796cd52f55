/*
 * Fills the caller's buffer from the system's preferred random generator; on false its contents
 * must not be used.
 */
#include "secure_random.h"

#include <windows.h>
#include <bcrypt.h>

namespace vlt {

bool fill_random(std::uint8_t* bytes, std::size_t size) {
  return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(size),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

}  // namespace vlt
