// The keyring on Windows: generic credentials in the user's Credential Manager, one per secret,
// named `veltrano:site:<id>` or `veltrano:ai-key:`. The blob is the secret's UTF-8 bytes.
#pragma once

#include <string>

#include "secret_store.h"

namespace vlt {

// The Credential Manager target of a secret: "veltrano:<kind>:<site>".
std::wstring credential_target(const SecretId& id);

// Credential Manager calls are local and never prompt for generic credentials, so no time limit;
// they are safe from any thread.
class KeyringStore : public SecretStore {
 protected:
  SecretResult get_impl(const SecretId& id) override;
  SecretResult set_impl(const SecretId& id, std::string_view secret) override;
  SecretResult remove_impl(const SecretId& id) override;
};

}  // namespace vlt
