// The keyring as bridge commands: secret_get, secret_set and secret_delete. Arguments are checked
// here and in the store; no rejection text ever quotes a secret.
#pragma once

#include <memory>
#include <string_view>

#include "bridge.h"
#include "secret_store.h"

namespace vlt {

// The start of every rejection that means "there is no usable keyring"; such a rejection carries
// the code no_keyring, which the page tests: it keeps the secret where it was and tells the user once.
inline constexpr std::string_view kNoKeyring = "No keyring is available";

// Registers the three commands on `bridge`; they share `store`.
void register_secret_commands(Bridge& bridge, std::shared_ptr<SecretStore> store);

}  // namespace vlt
